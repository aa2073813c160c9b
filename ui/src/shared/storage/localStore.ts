// Reading and writing the web view's storage without ever throwing: storage
// can be missing, refused (a locked-down profile throws on access) or full,
// and a stored value can be anything an older version or a user left there.
// A read that fails gives null; a write that fails returns false and the
// value lives only as long as the page.

export type StorageArea = 'local' | 'session';

function area(which: StorageArea): Storage | null {
  try {
    return which === 'local' ? window.localStorage : window.sessionStorage;
  } catch {
    return null;
  }
}

export interface SafeStore {
  read(key: string): string | null;
  write(key: string, value: string): boolean;
  remove(key: string): void;
  keys(): string[];
  /** The stored JSON when it parses and passes the check, else null. */
  readJson<T>(key: string, check: (value: unknown) => value is T): T | null;
  writeJson(key: string, value: unknown): boolean;
}

export function safeStore(which: StorageArea): SafeStore {
  const store: SafeStore = {
    read(key) {
      try {
        return area(which)?.getItem(key) ?? null;
      } catch {
        return null;
      }
    },
    write(key, value) {
      try {
        const storage = area(which);
        if (!storage) return false;
        storage.setItem(key, value);
        return true;
      } catch {
        return false;
      }
    },
    remove(key) {
      try {
        area(which)?.removeItem(key);
      } catch {
        // Nothing stored can be removed from a refused storage.
      }
    },
    keys() {
      try {
        const storage = area(which);
        if (!storage) return [];
        const names: string[] = [];
        for (let i = 0; i < storage.length; i++) {
          const name = storage.key(i);
          if (name !== null) names.push(name);
        }
        return names;
      } catch {
        return [];
      }
    },
    readJson<T>(key: string, check: (value: unknown) => value is T): T | null {
      const text = store.read(key);
      if (text === null) return null;
      try {
        const value: unknown = JSON.parse(text);
        return check(value) ? value : null;
      } catch {
        return null;
      }
    },
    writeJson(key, value) {
      let text: string | undefined;
      try {
        text = JSON.stringify(value);
      } catch {
        return false; // a cycle or a BigInt: nothing sensible to store
      }
      return text !== undefined && store.write(key, text);
    },
  };
  return store;
}

/** The page's long-lived storage. */
export const localStore = safeStore('local');
/** Storage that ends with the tab (plain-browser sign-in). */
export const sessionStore = safeStore('session');
