import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { HubPost, NoteBlock } from '@/domain/content';
import { NotionPreview } from './NotionPreview';
import type { NotionImportResult } from './notionImport';

const pending = new Map<string, { resolve: (r: NotionImportResult) => void; reject: (e: unknown) => void }>();
vi.mock('./notionImport', async (original) => ({
  ...(await original<typeof import('./notionImport')>()),
  importNotionPage: (url: string) => new Promise((resolve, reject) => pending.set(url, { resolve, reject })),
}));

const result = (text: string): NotionImportResult => ({
  blocks: [{ type: 'paragraph', text } as NoteBlock],
  stats: { blockCount: 1, imageCount: 0, failedImages: [] },
  warnings: [],
});
const post = (notionUrl: string) => ({ id: 'p', title: 't', notionUrl }) as HubPost;

afterEach(() => {
  cleanup();
  pending.clear();
});

describe('Notion preview', () => {
  it('keeps only the conversion of the latest address', async () => {
    const write = vi.fn();
    const keep = vi.fn();
    const view = render(<NotionPreview post={post('https://n.test/a')} write={write} keep={keep} />);
    view.rerender(<NotionPreview post={post('https://n.test/b')} write={write} keep={keep} />);
    await act(async () => pending.get('https://n.test/b')!.resolve(result('from b')));
    await act(async () => pending.get('https://n.test/a')!.resolve(result('from a')));
    // Kept as the body, not written as an edit.
    expect(keep.mock.calls).toEqual([[{ blocks: [{ type: 'paragraph', text: 'from b' }] }]]);
    expect(write).not.toHaveBeenCalled();
    expect(screen.getByText('from b')).toBeTruthy();
    expect(screen.queryByText('from a')).toBeNull();
  });

  it('says what failed, and converts nothing again for the same address', async () => {
    const write = vi.fn();
    const view = render(<NotionPreview post={post(' https://n.test/c ')} write={write} keep={write} />);
    await act(async () => pending.get('https://n.test/c')!.reject({ message: 'not shared' }));
    expect(screen.getByText('Conversion failed: not shared')).toBeTruthy();
    pending.clear();
    view.rerender(<NotionPreview post={post('https://n.test/c')} write={write} keep={write} />);
    expect(pending.size).toBe(0);
    expect(write).not.toHaveBeenCalled();
  });
});
