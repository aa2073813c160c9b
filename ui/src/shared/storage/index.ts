export { localStore, safeStore, sessionStore } from './localStore';
export type { SafeStore, StorageArea } from './localStore';
export { STORAGE_KEYS, STORAGE_PREFIXES } from './storageKeys';
export type { StorageKey } from './storageKeys';
