// Test support: the native manifest store as the windows of one program see
// it, one file with a revision that each write changes; a write based on an
// older revision is refused as the native side refuses it.
import type { BridgeMessage } from '@/shared/bridge/fakeBridge';
import { MANIFEST_CHANGED } from '../manifestAdapter';

export interface ManifestFile {
  text: () => string | null;
  /** Every text the file held, oldest first. */
  history: string[];
  answer(message: BridgeMessage): unknown;
}

const MANIFEST_COMMANDS = new Set(['manifest_exists', 'read_manifest', 'write_manifest']);

export function manifestFile(initial: unknown): ManifestFile {
  let text: string | null = initial === undefined ? null : JSON.stringify(initial);
  let writes = 0;
  const revision = () => `r${writes}`;
  const history = text === null ? [] : [text];
  return {
    text: () => text,
    history,
    answer({ cmd, args }) {
      if (!cmd || !MANIFEST_COMMANDS.has(cmd)) return undefined;
      if (cmd === 'manifest_exists') return text !== null;
      if (cmd === 'read_manifest') {
        if (text === null) throw 'Manifest file does not exist';
        return JSON.stringify({ content: text, recovered: false, revision: revision() });
      }
      if (args.revision !== undefined && args.revision !== revision()) throw MANIFEST_CHANGED;
      text = String(args.data);
      history.push(text);
      writes++;
      return revision();
    },
  };
}
