// Where the manifest document is kept: the native manifest file in the
// desktop app, local storage in a plain browser (development only).
import { isDesktopMode, manifestExists, readManifest, setInstallRoot, writeManifest } from '@/shared/bridge';
import { isObject } from './normalizeManifest';
import { STORAGE_KEYS } from '@/shared/storage';

export interface NativeRead {
  manifest: Record<string, unknown> | null;
  recovered: boolean;
  /** The revision of the text read, where the store keeps one. */
  revision?: string;
}

export interface ManifestAdapter {
  readNative?: () => Promise<NativeRead>;
  read: () => Promise<Record<string, unknown> | null>;
  /**
   * Writes the document. Given the revision of the text it was based on,
   * the write is refused (MANIFEST_CHANGED) when another window wrote since.
   * The new revision, where the store keeps one.
   */
  write: (manifest: unknown, revision?: string) => Promise<string | null | undefined | void>;
  exists: () => Promise<boolean>;
  /**
   * Asks the keeper of the roots to take a root (null clears it); false when
   * the user declined. The native side keeps its roots itself and refuses a
   * document that names one it was not given this way.
   */
  setRoot?: (kind: string, path: string | null) => Promise<boolean>;
}

/** The native store's refusal of a write based on an older revision. */
export const MANIFEST_CHANGED = 'Manifest changed since it was read';

export const isManifestChanged = (error: unknown): boolean =>
  (error instanceof Error ? error.message : String(error)).startsWith(MANIFEST_CHANGED);

export const BROWSER_MANIFEST_KEY = STORAGE_KEYS.installManifest;

/**
 * Reads the `read_manifest` reply: the file store's wrapper {content,
 * recovered, revision} (as an object, or as its text) or a bare document.
 */
export function parseManifestReply(reply: unknown): NativeRead {
  let value: unknown = reply;
  if (typeof reply === 'string') {
    try {
      value = JSON.parse(reply);
    } catch {
      throw new Error('Manifest read returned invalid JSON');
    }
  }
  if (isObject(value) && 'content' in value) {
    if (typeof value.content !== 'string') throw new Error('Manifest read returned a malformed wrapper');
    const content: unknown = JSON.parse(value.content);
    if (!isObject(content)) throw new Error('Manifest read returned a non-object manifest');
    const revision = typeof value.revision === 'string' ? value.revision : undefined;
    return { manifest: content, recovered: value.recovered === true, revision };
  }
  if (!isObject(value)) throw new Error('Manifest read returned a non-object manifest');
  return { manifest: value, recovered: false };
}

function browserRead(): Record<string, unknown> | null {
  try {
    const text = localStorage.getItem(BROWSER_MANIFEST_KEY);
    if (text === null) return null;
    const value: unknown = JSON.parse(text);
    return isObject(value) ? value : null;
  } catch {
    return null;
  }
}

async function readNative(): Promise<NativeRead> {
  if (!isDesktopMode()) return { manifest: browserRead(), recovered: false };
  if (!(await manifestExists())) return { manifest: null, recovered: false };
  return parseManifestReply(await readManifest());
}

/** The adapter for the page's surroundings, decided at each call. */
export const defaultManifestAdapter: ManifestAdapter = {
  readNative,
  read: async () => (await readNative()).manifest,
  async write(manifest, revision) {
    const text = JSON.stringify(manifest);
    if (isDesktopMode()) return (await writeManifest(text, revision)) ?? undefined;
    localStorage.setItem(BROWSER_MANIFEST_KEY, text);
  },
  async setRoot(kind, path) {
    return isDesktopMode() ? (await setInstallRoot(kind, path ?? '')).applied : true;
  },
  async exists() {
    if (isDesktopMode()) return manifestExists();
    try {
      return localStorage.getItem(BROWSER_MANIFEST_KEY) !== null;
    } catch {
      return false;
    }
  },
};
