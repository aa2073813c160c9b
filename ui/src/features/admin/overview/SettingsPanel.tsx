// Settings: the Notion integration key. Only the server's masked form is
// ever shown; the typed key lives in the input alone until it is saved.
import { useCallback, useEffect, useState } from 'react';
import { apiErrorMessage } from '@/shared/api';
import { getLang, t, useLang } from '@/shared/i18n';
import { Button, toast } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import type { NotionKeyState } from '../api/adminTypes';
import { PanelHeader } from '../console/PanelHeader';

export function statusText(state: NotionKeyState | null): string {
  if (!state?.configured) return t('adminSettings.notConfigured');
  const where = t(state.source === 'db' ? 'adminSettings.fromDb' : 'adminSettings.fromEnv');
  const time = state.updatedAt ? new Date(state.updatedAt).toLocaleString(getLang() === 'zh' ? 'zh-CN' : 'en-US') : '';
  const updated = time ? t('adminSettings.updatedAt', { time }) : '';
  return t('adminSettings.configured', { masked: state.masked, where, updated });
}

export function SettingsPanel() {
  useLang();
  const [state, setState] = useState<NotionKeyState | null>(null);
  const [reading, setReading] = useState(true);
  const [input, setInput] = useState('');
  const [saving, setSaving] = useState(false);

  const read = useCallback(async () => {
    setReading(true);
    try {
      setState(await adminApi.notionKey());
    } catch (e) {
      toast.error(apiErrorMessage(e, t('adminSettings.readFailed')));
    } finally {
      setReading(false);
    }
  }, []);
  useEffect(() => void read(), [read]);

  const save = async () => {
    if (saving) return;
    const value = input.trim();
    if (!value) {
      toast.error(t('adminSettings.pasteFirst'));
      return;
    }
    setSaving(true);
    try {
      const reply = await adminApi.saveNotionKey(value);
      toast.success(t('adminSettings.saved', { masked: reply.masked }));
      setInput('');
      void read();
    } catch (e) {
      toast.error(apiErrorMessage(e, t('adminSettings.saveFailed')));
    } finally {
      setSaving(false);
    }
  };

  return (
    <section>
      <PanelHeader title={t('adminSettings.title')} desc={t('adminSettings.desc')} />
      <div className="max-w-2xl rounded-xl border border-white/8 bg-white/2 p-5">
        <div className="mb-4 flex items-center justify-between">
          <h2 className="text-sm font-semibold text-neutral-100">{t('adminSettings.cardTitle')}</h2>
          <Button variant="ghost" title={t('adminSettings.refreshTitle')} onClick={() => void read()}>{t('adminSettings.refresh')}</Button>
        </div>
        <div className="mb-3 flex gap-3 text-sm">
          <span className="w-20 shrink-0 text-neutral-500">{t('adminSettings.status')}</span>
          <span className="text-neutral-100" data-testid="notion-key-status">{reading ? t('adminSettings.reading') : statusText(state)}</span>
        </div>
        <div className="mb-3 flex items-center gap-3 text-sm">
          <label htmlFor="notion-key" className="w-20 shrink-0 text-neutral-500">{t('adminSettings.newKey')}</label>
          <input
            id="notion-key"
            type="password"
            autoComplete="off"
            value={input}
            placeholder={t('adminSettings.keyPlaceholder')}
            onChange={(e) => setInput(e.target.value)}
            onKeyDown={(e) => e.key === 'Enter' && void save()}
            className="h-10 flex-1 rounded-lg border border-white/10 bg-black/30 px-3 text-neutral-100 outline-none placeholder:text-neutral-600 focus:ring-2 focus:ring-amber-200/40"
          />
          <Button variant="primary" disabled={saving} onClick={() => void save()}>{t(saving ? 'adminSettings.saving' : 'adminSettings.save')}</Button>
        </div>
        <p className="text-xs leading-relaxed text-neutral-500">
          {t('adminSettings.hint')}
        </p>
      </div>
    </section>
  );
}
