// Small form pieces of the plugin editor.
import { useState, type ReactNode } from 'react';
import { apiErrorMessage } from '@/shared/api';
import { t } from '@/shared/i18n';
import { Button } from '@/shared/ui';
import { adminApi } from '../api/adminApi';

export const INPUT =
  'w-full rounded-lg border border-white/10 bg-black/30 px-3 py-2 text-sm text-neutral-100 outline-none placeholder:text-neutral-600 focus:ring-2 focus:ring-amber-200/40 disabled:opacity-50';

export function Field({ label, note, children }: { label: string; note?: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1.5 text-xs font-medium text-neutral-400">
      <span>
        {label}
        {note && <span className="ml-1 font-normal text-neutral-600">{note}</span>}
      </span>
      {children}
    </label>
  );
}

interface TextProps {
  value: string;
  limit: number;
  onChange: (value: string) => void;
  textarea?: boolean;
  rows?: number;
  label?: string;
  placeholder?: string;
  lang?: string;
  userContent?: boolean;
}

/**
 * A text field that holds at most `limit` characters: a paste or typing past
 * it is cut there, and a notice under the field says so, so no text longer
 * than its views can show reaches the store.
 */
export function LimitedText({ value, limit, onChange, textarea = false, rows, label, placeholder, lang, userContent = false }: TextProps) {
  const [cut, setCut] = useState(false);
  const change = (next: string) => {
    setCut(next.length > limit);
    onChange(next.length > limit ? next.slice(0, limit) : next);
  };
  const props = { 'aria-label': label, placeholder, lang, className: INPUT, value, 'data-user-content': userContent || undefined };
  return (
    <>
      {textarea ? <textarea {...props} rows={rows} onChange={(e) => change(e.target.value)} /> : <input {...props} onChange={(e) => change(e.target.value)} />}
      {cut && <span role="status" className="font-normal text-amber-300">{t('admin.textCut', { n: limit })}</span>}
    </>
  );
}

export function Section({ title, note, children }: { title: string; note?: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-3 rounded-xl border border-white/8 bg-white/2 p-4">
      <h3 className="text-sm font-semibold text-neutral-100">
        {title}
        {note && <span className="ml-1 font-normal text-neutral-500">{note}</span>}
      </h3>
      {children}
    </section>
  );
}

/** An image address with an upload button; a non-empty address is previewed. */
export function ImageField({ label, value, onChange, uploadLabel = t('pluginEditor.uploadCover'), uploadingLabel = t('pluginEditor.uploading') }: { label: string; value: string; onChange: (value: string) => void; uploadLabel?: string; uploadingLabel?: string }) {
  const [uploading, setUploading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const upload = async (file: File | undefined) => {
    if (!file) return;
    setUploading(true);
    setError(null);
    try {
      onChange((await adminApi.uploadImage(file)).url);
    } catch (e) {
      setError(apiErrorMessage(e, t('pluginEditor.uploadFailed')));
    } finally {
      setUploading(false);
    }
  };
  return (
    <div className="flex flex-col gap-1.5 text-xs font-medium text-neutral-400">
      <span>{label}</span>
      <div className="flex gap-2">
        <input aria-label={label} className={INPUT} value={value} placeholder="https://…" onChange={(e) => onChange(e.target.value)} />
        <label className="inline-flex shrink-0 cursor-pointer items-center rounded-lg border border-white/10 bg-white/5 px-3 text-sm text-neutral-100 hover:bg-white/10">
          {uploading ? uploadingLabel : uploadLabel}
          <input
            type="file"
            className="sr-only"
            accept="image/jpeg,image/png,image/webp,image/gif"
            disabled={uploading}
            onChange={(e) => {
              void upload(e.target.files?.[0]);
              e.target.value = '';
            }}
          />
        </label>
      </div>
      {error && <p role="alert" className="text-rose-300">{error}</p>}
      {value && <img src={value} alt="" className="mt-1 h-24 w-40 rounded-lg border border-white/10 object-cover" />}
    </div>
  );
}

export function Message({ error, success }: { error?: string | null; success?: string | null }) {
  if (error) return <p role="alert" className="text-xs text-rose-300">{error}</p>;
  if (success) return <p role="status" className="text-xs text-emerald-300">{success}</p>;
  return null;
}

export { Button };
