// The catalogue is fetched again when any window signs in or out or changes
// the installs (the server's reply may depend on both).
import { useCatalogStore } from './catalogStore';

const refetch = () => {
  void useCatalogStore.getState().fetchCatalog();
};

export const catalogSyncChannels = [
  { event: 'sync:auth-changed', onEvent: refetch },
  { event: 'sync:install-changed', onEvent: refetch },
];
