// Starred installed items by plugin id, restored when the page starts.
import { create } from 'zustand';
import { createJSONStorage, persist } from 'zustand/middleware';
import { localStore, STORAGE_KEYS } from '@/shared/storage';

export const FAVORITES_KEY = STORAGE_KEYS.managerFavorites;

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
      storage: createJSONStorage(() => ({
        getItem: (k) => localStore.read(k),
        setItem: (k, v) => void localStore.write(k, v),
        removeItem: (k) => localStore.remove(k),
      })),
      partialize: (s) => ({ favoriteIds: s.favoriteIds }),
    },
  ),
);
