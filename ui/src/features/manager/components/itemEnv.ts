// What every card and row of the main area shares with the tab.
import type { MouseEvent } from 'react';
import type { InstallationRecord } from '@/domain/installs';
import type { ItemSurface } from '../lib/itemActions';

export interface ItemEnv {
  multiSelect: boolean;
  selected: ReadonlySet<string>;
  toggleSelect: (id: string) => void;
  favorites: ReadonlySet<string>;
  toggleFavorite: (id: string) => void;
  highlights: readonly string[];
  toggleHighlight: (tagId: string) => void;
  renamingId: string | null;
  setRenamingId: (id: string | null) => void;
  openMenu: (event: MouseEvent, record: InstallationRecord, surface: ItemSurface) => void;
  openTagPicker: (pluginId: string, anchor: DOMRect) => void;
}
