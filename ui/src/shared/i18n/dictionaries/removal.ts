// Texts of removing plugins that every screen which removes them shares (the
// Manager, the Market card, the detail view). Each key holds English and Chinese.
import type { PairTable } from './pairs';

export const removalTexts: PairTable = {
  // Asked where no trash on a plugin's drive can take its files.
  'removal.noTrashTitle': ['Delete "{name}" for good?', '永久删除“{name}”？'],
  'removal.noTrashMessage': [
    'Its drive has no Trash that can take it, so it cannot be moved to the Trash. Deleting it cannot be undone.',
    '它所在的磁盘没有可用的回收站，无法移到回收站。删除后无法恢复。',
  ],
  'removal.deleteForGood': ['Delete for good', '永久删除'],
};
