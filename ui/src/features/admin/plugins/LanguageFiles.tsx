// Per-language DCTL and DRX files: the language cards, each with a block per
// file type, and the adder for another language.
import { useState } from 'react';
import { X } from 'lucide-react';
import { apiErrorMessage } from '@/shared/api';
import { t } from '@/shared/i18n';
import { Button } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import type { LanguageFileRecord } from '../api/adminTypes';
import { INPUT, Message } from './fields';
import { cleanLanguageCode, languageLabel } from './pluginForm';

const FILE_KINDS = [
  { label: 'DCTL', fileType: 'dctle', accept: '.dctle' },
  { label: 'DRX', fileType: 'drx', accept: '.drx' },
] as const;

/** The record list after an upload: the retired ones (or, with none named, the same language and type) leave. */
export function afterUpload(list: LanguageFileRecord[], item: LanguageFileRecord, retired: string[]): LanguageFileRecord[] {
  const kept = retired.length
    ? list.filter((r) => !retired.includes(r.id))
    : list.filter((r) => !(r.language === item.language && r.fileType === item.fileType));
  return [...kept, item];
}

const current = (files: LanguageFileRecord[], language: string, fileType: string) =>
  files
    .filter((f) => f.language === language && f.fileType === fileType)
    .reduce<LanguageFileRecord | null>((best, f) => (!best || f.createdAt > best.createdAt ? f : best), null);

interface BlockProps {
  pluginId: string;
  language: string;
  kind: (typeof FILE_KINDS)[number];
  version: string;
  files: LanguageFileRecord[];
  setFiles: (update: (files: LanguageFileRecord[]) => LanguageFileRecord[]) => void;
}

function LanguageFileBlock({ pluginId, language, kind, version, files, setFiles }: BlockProps) {
  const [file, setFile] = useState<File | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);
  const record = current(files, language, kind.fileType);
  const stamped = version.trim() || '1.0.0';

  const upload = async () => {
    if (!file) return;
    setError(null);
    setSuccess(null);
    setBusy(true);
    try {
      const { item, retired } = await adminApi.uploadLanguageFile(pluginId, { language, fileType: kind.fileType, version: stamped, file });
      setFiles((list) => afterUpload(list, item, retired));
      setSuccess(t('languageFiles.uploaded'));
      setFile(null);
    } catch (e) {
      setError(apiErrorMessage(e, t('pluginEditor.uploadFailed')));
    } finally {
      setBusy(false);
    }
  };
  const deactivate = async () => {
    if (!record) return;
    setError(null);
    setSuccess(null);
    if (!window.confirm(t('languageFiles.confirmDeactivate', { file: record.fileName }))) return;
    try {
      await adminApi.deactivateLanguageFile(pluginId, record.id);
      setFiles((list) => list.filter((r) => r.id !== record.id));
      setSuccess(t('languageFiles.deactivated', { file: record.fileName }));
    } catch (e) {
      setError(apiErrorMessage(e, t('languageFiles.deactivateFailed')));
    }
  };

  return (
    <div className="flex flex-col gap-1.5 rounded-lg border border-white/6 p-2 text-xs" data-testid={`lang-file-${language}-${kind.fileType}`}>
      <div className="flex items-center justify-between gap-2">
        <span className="font-semibold text-neutral-200">{kind.label}</span>
        {record ? (
          <span className="flex min-w-0 items-center gap-2 text-neutral-300">
            <span className="truncate">v{record.version} · {record.fileName}</span>
            <button type="button" title={t('languageFiles.deactivate')} aria-label={t('languageFiles.deactivate')} onClick={() => void deactivate()} className="text-neutral-500 hover:text-rose-300">
              <X className="h-3.5 w-3.5" />
            </button>
          </span>
        ) : (
          <span className="text-neutral-500">{t('languageFiles.notUploaded')}</span>
        )}
      </div>
      <p className="text-neutral-500">
        {record ? t('languageFiles.replace') : t('languageFiles.first', { version: stamped })}
      </p>
      {file ? (
        <div className="flex items-center gap-2">
          <span className="min-w-0 truncate text-neutral-200">{file.name}</span>
          <Button variant="primary" className="px-2 py-1 text-xs" disabled={busy} onClick={() => void upload()}>{t(busy ? 'pluginEditor.uploading' : 'languageFiles.confirm')}</Button>
          <Button variant="ghost" className="px-2 py-1 text-xs" disabled={busy} onClick={() => setFile(null)}>{t('pluginEditor.cancel')}</Button>
        </div>
      ) : (
        <label title={t('languageFiles.uploadFileTitle')} className="w-fit cursor-pointer rounded-md border border-white/10 bg-white/5 px-2 py-1 text-neutral-100 hover:bg-white/10">
          {t('languageFiles.uploadFile')}
          <input
            type="file"
            className="sr-only"
            accept={kind.accept}
            aria-label={t('languageFiles.fileLabel', { language, kind: kind.label })}
            onChange={(e) => {
              setError(null);
              setSuccess(null);
              setFile(e.target.files?.[0] ?? null);
            }}
          />
        </label>
      )}
      <Message error={error} success={success} />
    </div>
  );
}

interface LanguageCardsProps {
  pluginId: string;
  version: string;
  languages: string[];
  setLanguages: (languages: string[]) => void;
  files: LanguageFileRecord[];
  setFiles: (update: (files: LanguageFileRecord[]) => LanguageFileRecord[]) => void;
}

export function LanguageCards({ pluginId, version, languages, setLanguages, files, setFiles }: LanguageCardsProps) {
  const summary = (language: string, fileType: string, label: string) => {
    const first = files.find((f) => f.language === language && f.fileType === fileType);
    return first ? `${label} v${first.version} ✓` : `${label} —`;
  };
  return (
    <div className="flex flex-col gap-3">
      {languages.length === 0 && <p className="text-xs text-neutral-500">{t('languageFiles.none')}</p>}
      {languages.map((language) => (
        <div key={language} className="flex flex-col gap-2 rounded-lg border border-white/8 p-3" data-testid={`lang-card-${language}`}>
          <div className="flex items-center justify-between gap-2 text-sm">
            <span className="font-semibold text-neutral-100">{languageLabel(language)}</span>
            <span className="text-xs text-neutral-400">{summary(language, 'dctle', 'DCTL')} · {summary(language, 'drx', 'DRX')}</span>
            <button
              type="button"
              title={t('languageFiles.removeLanguage')}
              aria-label={t('languageFiles.removeLanguage')}
              onClick={() => setLanguages(languages.filter((l) => l !== language))}
              className="text-neutral-500 hover:text-rose-300"
            >
              <X className="h-4 w-4" />
            </button>
          </div>
          <div className="grid grid-cols-2 gap-2">
            {FILE_KINDS.map((kind) => (
              <LanguageFileBlock key={kind.fileType} pluginId={pluginId} language={language} kind={kind} version={version} files={files} setFiles={setFiles} />
            ))}
          </div>
        </div>
      ))}
      <LanguageAdder languages={languages} add={(code) => setLanguages([...languages, code])} />
    </div>
  );
}

function LanguageAdder({ languages, add }: { languages: string[]; add: (code: string) => void }) {
  const [custom, setCustom] = useState('');
  const addCustom = () => {
    const code = custom.trim().toUpperCase();
    if (!code || languages.includes(code)) return;
    add(code);
    setCustom('');
  };
  return (
    <div className="flex flex-wrap items-center gap-2">
      <select
        aria-label={t('languageFiles.addLanguage')}
        value=""
        onChange={(e) => e.target.value && add(e.target.value)}
        className="h-9 rounded-lg border border-white/10 bg-black/30 px-2 text-sm text-neutral-100"
      >
        <option value="">{t('languageFiles.addLanguage')}</option>
        {['CN', 'EN', 'ZHT'].map((code) => (
          <option key={code} value={code} disabled={languages.includes(code)}>
            {languageLabel(code)}
            {languages.includes(code) ? t('languageFiles.added') : ''}
          </option>
        ))}
      </select>
      <input
        aria-label={t('languageFiles.customCode')}
        placeholder={t('languageFiles.customPlaceholder')}
        maxLength={4}
        value={custom}
        onChange={(e) => setCustom(cleanLanguageCode(e.target.value))}
        onKeyDown={(e) => e.key === 'Enter' && addCustom()}
        className={`${INPUT} w-44`}
      />
      <Button variant="secondary" className="px-3 py-1.5 text-xs" onClick={addCustom}>{t('pluginEditor.add')}</Button>
    </div>
  );
}
