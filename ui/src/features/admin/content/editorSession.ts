// What the open content editor shares with its crop and video windows: a
// request to take the dirty baseline again after they save.
import { create } from 'zustand';

interface EditorSession {
  baselineRequests: number;
  retakeBaseline(): void;
}

export const useEditorSession = create<EditorSession>()((set) => ({
  baselineRequests: 0,
  retakeBaseline: () => set((s) => ({ baselineRequests: s.baselineRequests + 1 })),
}));
