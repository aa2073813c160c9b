// The events this page exchanges with the other windows. Every store that
// the windows share adds its channel here (auth "sync:auth-changed",
// install "sync:install-changed" with its large-download questions and the
// phases of running installs, posts "sync:content-changed") as it lands.
import { authSyncChannel } from '@/domain/auth';
import { catalogSyncChannels } from '@/domain/catalog';
import { contentSyncChannel } from '@/domain/content';
import { installPhaseSyncChannel, installSyncChannel, largeDownloadSyncChannel } from '@/domain/installs';
import { applyLang, getLang, isLang, LANG_CHANGED_EVENT } from '@/shared/i18n';
import type { SyncChannel } from './crossWindowSync';

// The chooser already applied its language; every other window applies it
// without announcing it again.
const langChannel: SyncChannel = {
  event: LANG_CHANGED_EVENT,
  onEvent: (payload) => {
    if (isLang(payload) && payload !== getLang()) applyLang(payload);
  },
};

export function pageSyncChannels(): SyncChannel[] {
  return [langChannel, authSyncChannel, installSyncChannel, largeDownloadSyncChannel, installPhaseSyncChannel, ...catalogSyncChannels, contentSyncChannel];
}
