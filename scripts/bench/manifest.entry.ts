// The manifest path of one window, for the large-manifest benchmark: a store
// over an in-memory file that parses and writes text as the native store's
// adapter does.
import {
  createInstallStore,
  parseManifestReply,
  withScanResult,
  type InstallationRecord,
  type ManifestAdapter,
} from '@/domain/installs';

export function openStore(file: { text: string }) {
  const adapter: ManifestAdapter = {
    readNative: async () => parseManifestReply(JSON.stringify({ content: file.text, recovered: false, revision: 'r' })),
    read: async () => JSON.parse(file.text),
    write: async (doc) => {
      file.text = JSON.stringify(doc);
      return 'r';
    },
    exists: async () => true,
  };
  const store = createInstallStore();
  store.setState({ adapter });
  return store;
}

/** What a scan writes: the discovered records replaced by those it found. */
export const writeScan = (store: ReturnType<typeof openStore>, found: InstallationRecord[]) =>
  store.getState().changeManifest((doc) => withScanResult(doc, found));
