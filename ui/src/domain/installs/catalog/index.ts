export { installCatalogPlugin, updateBackupList } from './installCatalogPlugin';
export { needsUpdate } from './needsUpdate';
export { waitForSignIn } from './waitForSignIn';
