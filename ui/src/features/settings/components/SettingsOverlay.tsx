import { Languages, Settings } from 'lucide-react';
import { getLang, setLang, t, useLang, type Lang } from '@/shared/i18n';
import { Modal, toast } from '@/shared/ui';

const LANGUAGES: { code: Lang; name: string }[] = [
  { code: 'en', name: 'English' },
  { code: 'zh', name: '中文' },
];

/** The settings overlay; for now it holds the language choice. */
export function SettingsOverlay({ open, onClose }: { open: boolean; onClose: () => void }) {
  const lang = useLang();
  const choose = (code: Lang) => {
    if (code === getLang()) return;
    setLang(code);
    toast.success(t('settings.langChanged'));
  };
  return (
    <Modal open={open} title={t('common.settings')} onClose={onClose}>
      <div className="space-y-6 p-6">
        <section className="rounded-2xl border border-white/8 bg-white/[0.03] p-5">
          <h3 className="flex items-center gap-2 text-xs font-semibold tracking-[0.14em] text-neutral-400 uppercase">
            <Settings className="h-3.5 w-3.5" aria-hidden />
            {t('settings.appPreferences')}
          </h3>
          <div className="mt-4 flex items-center justify-between gap-4">
            <span className="flex items-center gap-2 text-sm text-neutral-200">
              <Languages className="h-4 w-4 text-neutral-400" aria-hidden />
              {t('settings.language')}
            </span>
            <div role="radiogroup" aria-label={t('settings.language')} className="flex rounded-full border border-white/10 bg-black/30 p-1">
              {LANGUAGES.map(({ code, name }) => (
                <button
                  key={code}
                  type="button"
                  role="radio"
                  aria-checked={lang === code}
                  data-lang={code}
                  onClick={() => choose(code)}
                  className={`rounded-full px-4 py-1 text-sm transition ${
                    lang === code ? 'bg-amber-300 font-medium text-neutral-950' : 'text-neutral-300 hover:text-white'
                  }`}
                >
                  {name}
                </button>
              ))}
            </div>
          </div>
        </section>
      </div>
    </Modal>
  );
}
