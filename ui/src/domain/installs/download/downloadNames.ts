// Names and sizes of downloads as the page shows and stores them.

/** The local file name of a download: safe characters only, ending in .zip or .kivopkg. */
export function localDownloadName(catalogName?: string | null, downloadId?: string | null): string {
  const source = catalogName ?? (downloadId ? `${downloadId}.zip` : 'download.zip');
  if (!source.trim()) return 'download.zip';
  let name = source.replace(/[^A-Za-z0-9._+-]/g, '_').slice(0, 200);
  if (!name.endsWith('.kivopkg') && !name.endsWith('.zip')) {
    name = `${name.replace(/\.(zip|tar|gz|pkg)$/i, '')}.zip`;
  }
  return name || 'download.zip';
}

const MIB = 1024 * 1024;
const GIB = 1024 * MIB;

/** "1.5 GB" from a GiB on, else whole MiB: "100 MB". */
export function formatDownloadSize(bytes: number): string {
  if (bytes >= GIB) return `${(bytes / GIB).toFixed(1)} GB`;
  return `${Math.round(bytes / MIB)} MB`;
}
