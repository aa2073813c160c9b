// Starred installed items by plugin id, restored when the page starts.
import { create } from 'zustand';
import { createJSONStorage, persist } from 'zustand/middleware';

export const FAVORITES_KEY = 'favorite-storage';

interface FavoriteState {
  favoriteIds: string[];
  toggleFavorite: (id: string) => void;
  isFavorite: (id: string) => boolean;
  clearFavorites: () => void;
}

export const useFavoriteStore = create<FavoriteState>()(
  persist(
    (set, get) => ({
      favoriteIds: [],
      toggleFavorite: (id) =>
        set((s) => ({
          favoriteIds: s.favoriteIds.includes(id) ? s.favoriteIds.filter((f) => f !== id) : [...s.favoriteIds, id],
        })),
      isFavorite: (id) => get().favoriteIds.includes(id),
      clearFavorites: () => set({ favoriteIds: [] }),
    }),
    {
      name: FAVORITES_KEY,
      version: 0,
      storage: createJSONStorage(() => window.localStorage),
      partialize: (s) => ({ favoriteIds: s.favoriteIds }),
    },
  ),
);
