import { expect, test } from 'vitest';
import { applyLang } from '@/shared/i18n';
import { useConfirmStore } from '../stores/confirmStore';
import { trashItem, type ItemSurface } from './itemActions';
import { discovered, managed } from './testRecords';

// A plugin's card asks in the Market's words; a row, and any loose file, as a file.
test.each([
  ['a plugin card', managed('look'), 'card', 'The plugin files will be moved to your Trash — recoverable until you empty it. You can re-download from Market anytime.'],
  ['a plugin row', managed('look'), 'row', 'This file will be moved to the Trash. You can restore it from there if needed.'],
  ['a discovered file card', discovered('/r/LUT/a.cube', '/r/LUT'), 'card', 'This file will be moved to the Trash. You can restore it from there if needed.'],
] as const)('Move to Trash on %s', (_name, record, surface: ItemSurface, message) => {
  applyLang('en');
  trashItem(record, surface);
  expect(useConfirmStore.getState().request).toMatchObject({ title: `Move "${record.pluginName}" to Trash?`, message, confirmLabel: 'Move to Trash' });
});
