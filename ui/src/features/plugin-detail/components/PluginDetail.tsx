import {
  languageLabel,
  localizedText,
  pluginDisplayName,
  typeName,
  usePluginLanguage,
  type CatalogPlugin,
} from '@/domain/catalog';
import { useInstallStore } from '@/domain/installs';
import { MAKER_NAME } from '@/shared/brand';
import { t, useLang } from '@/shared/i18n';
import { CloseButton, OptionPicker, useModalLayer } from '@/shared/ui';
import { ContentBlocks } from './ContentBlocks';
import { DetailActions } from './DetailActions';

// `user`: the record's own words (its tags), shown as written.
const Tag = ({ children, title, user }: { children: string; title?: string; user?: boolean }) => (
  <span title={title} data-user-content={user || undefined} className="rounded-full border border-white/15 px-2.5 py-0.5 text-xs text-neutral-300">
    {children}
  </span>
);

function SideSection({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="border-t border-white/10 pt-4">
      <h3 className="mb-2 text-xs font-semibold tracking-wider text-neutral-500 uppercase">{title}</h3>
      {children}
    </section>
  );
}

/** One catalogue plugin at full size: content on the left, facts and buttons on the right. */
export function PluginDetail({ plugin, onClose }: { plugin: CatalogPlugin; onClose: () => void }) {
  const lang = useLang();
  const [language, chooseLanguage] = usePluginLanguage(plugin);
  const installed = useInstallStore((s) => s.manifest.installations.some((r) => r.pluginId === plugin.id && r.status === 'installed'));
  const { layerRef, handleBackdropClick } = useModalLayer(true, onClose);
  const name = pluginDisplayName(plugin, language);
  const description = localizedText(plugin.descriptionLoc, language) || plugin.description;
  const notes = localizedText(plugin.versionNotes, language);
  const publisher = plugin.publisherName || MAKER_NAME;

  return (
    // The backdrop is the whole page around the dialog: a press between the
    // content and the side panel is inside it and keeps the window open.
    <div ref={layerRef} className="min-h-full" onClick={handleBackdropClick}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={t('detail.ariaDetail').replace('{name}', name)}
        className="mx-auto grid max-w-6xl grid-cols-[minmax(0,1fr)_300px] gap-10 px-10 py-8"
      >
        {/* The side panel comes first, so the keyboard reaches the buttons before the content. */}
        <aside className="col-start-2 row-start-1 flex flex-col gap-4 self-start rounded-2xl border border-white/10 bg-white/[0.03] p-5">
          <div className="flex items-start gap-3">
            <div className="flex h-12 w-12 shrink-0 items-center justify-center rounded-xl bg-amber-300/20 text-xl font-bold text-amber-200">
              {plugin.iconLetter || name.charAt(0)}
            </div>
            <div className="min-w-0 flex-1">
              <p className="truncate font-semibold text-neutral-100" title={name} data-user-content>
                {name}
              </p>
              <p className="truncate text-xs text-neutral-400">
                {t('detail.publisher')} · {publisher}
              </p>
            </div>
            <CloseButton label={t('common.close')} onClick={onClose} />
          </div>
          <div className="flex flex-wrap gap-1.5">
            <Tag>{typeName(plugin)}</Tag>
            <Tag>{t(`trust.${plugin.sourceLabel}`)}</Tag>
          </div>
          <DetailActions plugin={plugin} name={name} language={language} />
          {installed && plugin.languages.length >= 2 && (
            <div className="flex items-center justify-between gap-2">
              <span className="text-xs text-neutral-400">{t('detail.pluginLanguage')}</span>
              <OptionPicker
                value={language}
                options={plugin.languages}
                label={t('detail.installLanguageFor').replace('{name}', name)}
                display={(code) => languageLabel(code, lang)}
                onChange={chooseLanguage}
              />
            </div>
          )}
          {installed && plugin.languages.length === 1 && (
            <Tag title={t('detail.pluginLanguage')}>{languageLabel(plugin.languages[0], lang)}</Tag>
          )}
          <SideSection title={t('detail.version')}>
            <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 text-sm">
              <dt className="text-neutral-500">{t('detail.currentVersion')}</dt>
              <dd className="text-right text-neutral-200">{plugin.latestVersion}</dd>
              {plugin.publisherName && (
                <>
                  <dt className="text-neutral-500">{t('detail.publisher')}</dt>
                  <dd className="truncate text-right text-neutral-200">{plugin.publisherName}</dd>
                </>
              )}
            </dl>
            {notes && <p className="mt-2 text-sm text-neutral-400" data-user-content>{notes}</p>}
          </SideSection>
          {plugin.tags.length > 0 && (
            <SideSection title={t('detail.tags')}>
              <div className="flex flex-wrap gap-1.5">
                {plugin.tags.map((tag) => (
                  <Tag key={tag} user>
                    {tag}
                  </Tag>
                ))}
              </div>
            </SideSection>
          )}
        </aside>
        <main className="col-start-1 row-start-1 min-w-0">
          <p className="text-[11px] font-semibold tracking-[0.2em] text-amber-200/80 uppercase">{t('detail.overview')}</p>
          <h1 className="mt-2 text-3xl font-semibold break-words text-neutral-50" data-user-content>{name}</h1>
          <p className="mt-3 mb-8 text-base text-neutral-300" data-user-content={description ? true : undefined}>{description || t('detail.defaultLead')}</p>
          <ContentBlocks blocks={plugin.contentBlocks} language={language} />
        </main>
      </div>
    </div>
  );
}
