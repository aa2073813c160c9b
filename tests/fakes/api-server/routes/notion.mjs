// The admin's page import: the real server converts a shared page into note
// blocks. The stand-in holds a few converted pages of its own, found by the
// 32-hex-digit page id at the end of the address.
import { fail } from '../router.mjs';

const PAGE_ID = /([0-9a-f]{32})(?:[?#].*)?$/i;

export const NOTION_PAGES = {
  // A guide with every kind of block the Hub draws.
  '1a2b3c4d5e6f708192a3b4c5d6e7f801': {
    blocks: [
      { type: 'heading', level: 1, text: 'Print film emulation, step by step' },
      { type: 'paragraph', text: 'Start from a clean log image and build the look in three nodes.' },
      { type: 'callout', tone: 'blue', icon: '💡', text: 'Keep the style nodes before the output transform.' },
      { type: 'image', src: '/hub-samples/fitness-gym-wide.jpg', caption: 'Node tree' },
      { type: 'table', headers: ['Setting', 'Value'], rows: [['Contrast', '1.15'], ['Density', '0.20']] },
      { type: 'list', ordered: true, items: ['Balance', 'Contrast', 'Grain'] },
      { type: 'divider' },
      { type: 'link', text: 'Download the sample stills', href: 'https://example.com/stills' },
    ],
    stats: { blockCount: 8, imageCount: 1, failedImages: [] },
    warnings: [],
  },
  // Blocks the Hub cannot draw came back as paragraphs, and one image did not download.
  '2b3c4d5e6f708192a3b4c5d6e7f80912': {
    blocks: [
      { type: 'heading', level: 2, text: 'Release notes' },
      { type: 'paragraph', text: 'const grade = true;' },
      { type: 'paragraph', text: 'Embedded board' },
      { type: 'image', src: 'https://files.example.com/broken.png' },
    ],
    stats: { blockCount: 4, imageCount: 0, failedImages: ['https://files.example.com/broken.png'] },
    warnings: [
      { blockId: 'b-code', originalType: 'code', message: 'Code blocks are shown as paragraphs' },
      { blockId: 'b-embed', originalType: 'embed', message: 'Embeds are shown as paragraphs' },
    ],
  },
  // A page whose body is empty.
  '3c4d5e6f708192a3b4c5d6e7f8091223': { blocks: [], stats: { blockCount: 0, imageCount: 0, failedImages: [] }, warnings: [] },
};

export default function registerNotionRoutes(router) {
  router.post(
    '/api/v1/admin/notion/import',
    ({ body }) => {
      const url = typeof body?.url === 'string' ? body.url.trim() : '';
      if (!url) throw fail(400, 'VALIDATION_ERROR', 'url is required');
      const id = PAGE_ID.exec(url.replace(/-/g, ''))?.[1]?.toLowerCase();
      const page = id && NOTION_PAGES[id];
      if (!page) throw fail(404, 'NOTION_PAGE_NOT_FOUND', 'Notion page not found, or not shared with the integration');
      return structuredClone(page);
    },
    { auth: 'admin' },
  );
}
