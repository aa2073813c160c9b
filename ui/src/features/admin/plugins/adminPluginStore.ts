// The admin plugin list and the editor overlay's open state.
import { create } from 'zustand';
import { apiErrorMessage } from '@/shared/api';
import { t } from '@/shared/i18n';
import { adminApi } from '../api/adminApi';
import type { AdminPlugin, PluginForm } from '../api/adminTypes';

interface AdminPluginState {
  plugins: AdminPlugin[];
  loading: boolean;
  error: string | null;
  open: boolean;
  editingPluginId: string | null;
  loadPlugins: () => Promise<void>;
  createPlugin: (form: PluginForm) => Promise<AdminPlugin>;
  updatePlugin: (id: string, form: PluginForm) => Promise<AdminPlugin>;
  openPanel: (id?: string | null) => void;
  closePanel: () => void;
}

export const useAdminPluginStore = create<AdminPluginState>()((set) => ({
  plugins: [],
  loading: false,
  error: null,
  open: false,
  editingPluginId: null,
  loadPlugins: async () => {
    set({ loading: true, error: null });
    try {
      set({ plugins: await adminApi.listPlugins() });
    } catch (e) {
      set({ error: apiErrorMessage(e, t('pluginEditor.loadFailed')) });
    } finally {
      set({ loading: false });
    }
  },
  createPlugin: async (form) => {
    set({ error: null });
    try {
      const item = await adminApi.createPlugin(form);
      set((s) => ({ plugins: [...s.plugins, item] }));
      return item;
    } catch (e) {
      set({ error: apiErrorMessage(e, t('pluginEditor.createFailed')) });
      throw e;
    }
  },
  updatePlugin: async (id, form) => {
    set({ error: null });
    try {
      const item = await adminApi.updatePlugin(id, form);
      set((s) => ({ plugins: s.plugins.map((p) => (p.id === id ? item : p)) }));
      return item;
    } catch (e) {
      set({ error: apiErrorMessage(e, t('pluginEditor.updateFailed')) });
      throw e;
    }
  },
  openPanel: (id) => {
    set({ open: true, editingPluginId: id ?? null });
    void useAdminPluginStore.getState().loadPlugins();
  },
  closePanel: () => set({ open: false, editingPluginId: null }),
}));
