// The UNIVERSAL package of a plugin: a ZIP for every platform.
import { useState } from 'react';
import { apiErrorMessage } from '@/shared/api';
import { t } from '@/shared/i18n';
import { Button } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import type { PackageRecord } from '../api/adminTypes';
import { Message } from './fields';

export function PackageUploader({ pluginId, version }: { pluginId: string; version: string }) {
  const [file, setFile] = useState<File | null>(null);
  const [publish, setPublish] = useState(true);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [uploaded, setUploaded] = useState<PackageRecord | null>(null);
  const upload = async () => {
    if (!file) return;
    setError(null);
    const v = version.trim();
    if (!v) {
      setError(t('pluginPackage.versionRequired'));
      return;
    }
    setBusy(true);
    try {
      setUploaded(await adminApi.uploadPackage(pluginId, { version: v, file, platform: 'UNIVERSAL', isPublished: publish }));
      setFile(null);
    } catch (e) {
      setError(apiErrorMessage(e, t('pluginPackage.uploadFailed')));
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="flex flex-col gap-2 rounded-lg border border-white/8 p-3 text-sm">
      <div className="font-semibold text-neutral-100">UNIVERSAL <span className="font-normal text-neutral-500">{t('pluginPackage.note')}</span></div>
      <p className="text-xs text-neutral-500">{t('pluginPackage.lutHint')}</p>
      <input
        key={file ? 'chosen' : 'empty'}
        type="file"
        aria-label={t('pluginPackage.file')}
        accept=".zip,.kivopkg"
        onChange={(e) => setFile(e.target.files?.[0] ?? null)}
        className="text-xs text-neutral-300 file:mr-3 file:rounded-md file:border-0 file:bg-white/10 file:px-3 file:py-1.5 file:text-neutral-100"
      />
      <label className="flex items-center gap-2 text-xs text-neutral-300">
        <input type="checkbox" checked={publish} onChange={(e) => setPublish(e.target.checked)} />
        {t('pluginPackage.publish')}
      </label>
      <div>
        <Button variant="secondary" disabled={!file || busy} onClick={() => void upload()}>{t(busy ? 'pluginEditor.uploading' : 'pluginPackage.upload')}</Button>
      </div>
      {uploaded && (
        <p className="font-mono text-xs text-emerald-300" data-testid="package-uploaded">
          {t('pluginPackage.uploaded', { file: uploaded.fileName, size: uploaded.sizeBytes ?? 0, sha: uploaded.sha256 ? uploaded.sha256.slice(0, 12) : t('pluginPackage.pending') })}
        </p>
      )}
      <Message error={error} />
    </div>
  );
}
