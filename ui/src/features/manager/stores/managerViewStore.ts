// The Manager's view: the chosen sidebar node, the once-per-run scan flag and
// grid or list. In memory only, so it lasts for the run.
import { create } from 'zustand';

export type ViewMode = 'grid' | 'list';

interface ManagerViewState {
  selectedNode: string | null;
  autoScanned: boolean;
  viewMode: ViewMode;
  setSelectedNode: (node: string | null) => void;
  setAutoScanned: (value: boolean) => void;
  setViewMode: (mode: ViewMode) => void;
}

export const useManagerViewStore = create<ManagerViewState>()((set) => ({
  selectedNode: null,
  autoScanned: false,
  viewMode: 'grid',
  setSelectedNode: (selectedNode) => set({ selectedNode }),
  setAutoScanned: (autoScanned) => set({ autoScanned }),
  setViewMode: (viewMode) => set({ viewMode }),
}));
