// The catalogue is fetched again when any window signs in or out or changes
// the installs (the server's reply may depend on both).
import { AUTH_CHANGED_EVENT } from '@/domain/auth';
import { INSTALL_CHANGED_EVENT } from '@/domain/installs';
import { useCatalogStore } from './catalogStore';

const refetch = () => {
  void useCatalogStore.getState().fetchCatalog();
};

export const catalogSyncChannels = [
  { event: AUTH_CHANGED_EVENT, onEvent: refetch },
  { event: INSTALL_CHANGED_EVENT, onEvent: refetch },
];
