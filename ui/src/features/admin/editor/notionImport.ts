// The server's page conversion and what the dialogs and the preview show of
// its result.
import { boundNoteBlocks, type NoteBlock } from '@/domain/content';
import { apiFetch, apiPaths, apiTimeouts } from '@/shared/api';
import { t } from '@/shared/i18n';

export interface NotionWarning {
  blockId?: string;
  originalType?: string;
  message?: string;
}

export interface NotionImportResult {
  blocks: NoteBlock[];
  stats: { blockCount: number; imageCount: number; failedImages: unknown[] };
  warnings: NotionWarning[];
}

/** The reply read defensively: lists where lists belong, counts as numbers, the body within its bounds. */
export function readImportResult(reply: unknown): NotionImportResult {
  const r = (reply ?? {}) as Record<string, unknown>;
  const stats = (r.stats ?? {}) as Record<string, unknown>;
  const blocks = boundNoteBlocks(r.blocks)?.blocks ?? [];
  return {
    blocks,
    stats: {
      blockCount: typeof stats.blockCount === 'number' ? stats.blockCount : blocks.length,
      imageCount: typeof stats.imageCount === 'number' ? stats.imageCount : 0,
      failedImages: Array.isArray(stats.failedImages) ? stats.failedImages : [],
    },
    warnings: Array.isArray(r.warnings) ? (r.warnings as NotionWarning[]) : [],
  };
}

export async function importNotionPage(url: string): Promise<NotionImportResult> {
  const reply = await apiFetch(apiPaths.admin.notionImport, { method: 'POST', body: JSON.stringify({ url }), timeoutMs: apiTimeouts.notionImport });
  return readImportResult(reply);
}

export function importSummary(result: NotionImportResult): string {
  return t('notionImport.summary', { blocks: result.stats.blockCount, images: result.stats.imageCount });
}

export function failedImagesLine(result: NotionImportResult): string | null {
  const n = result.stats.failedImages.length;
  return n ? t('notionImport.failedImages', { n }) : null;
}

/** Up to `limit` warning lines, then a line counting the rest. */
export function warningLines(warnings: readonly NotionWarning[], limit: number): string[] {
  const lines = warnings.slice(0, limit).map((w) => `⚠ ${w.originalType ?? ''}: ${w.message ?? ''}`);
  if (warnings.length > limit) lines.push(t('notionImport.more', { n: warnings.length - limit }));
  return lines;
}
