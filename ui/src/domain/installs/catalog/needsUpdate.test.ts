import { describe, expect, it } from 'vitest';
import type { CatalogPluginRef } from '../install';
import type { InstallationRecord } from '../manifestModel';
import { needsUpdate } from './needsUpdate';

const lf = (language: string, fileName: string, sha256 = 'a'.repeat(64)) => ({ id: fileName, language, fileName, fileType: 'dctl', sha256 });
const grain: CatalogPluginRef = {
  id: 'g', name: 'Grain', type: 'DCTL', latestVersion: '1.0', languageFiles: [lf('CN', 'Grain_CN.dctl'), lf('EN', 'Grain_EN.dctl')],
};
const record = (fields: Partial<InstallationRecord>): InstallationRecord => ({
  pluginId: 'g', pluginName: 'Grain', pluginType: 'DCTL', version: '1.0', hostApp: 'davinci-resolve', installedAt: 't',
  installRoot: '', installFolder: '', kivoManagedFolder: '', installedFiles: [], status: 'installed', installStrategy: 'copy-files', ...fields,
});

describe('needsUpdate', () => {
  it.each<[string, CatalogPluginRef, InstallationRecord | undefined, boolean]>([
    ['no record', grain, undefined, false],
    ['newer version', { ...grain, languageFiles: [], latestVersion: '1.1' }, record({}), true],
    ['record without version', { ...grain, languageFiles: [], latestVersion: '1.1' }, record({ version: '' }), false],
    ['one of two languages installed', grain, record({ installedLanguage: 'CN', installedFiles: ['/r/DCTL/Grain_CN.dctl'] }), true],
    ['both file names installed', grain, record({ installedLanguage: 'CN', installedFiles: ['/r/DCTL/Grain_CN.dctl', '/r/DCTL/grain_en.DCTL'] }), false],
    ['ALL with both languages', grain, record({ installedLanguage: 'ALL', installedLanguageFiles: { CN: ['a'], EN: ['b'] } }), false],
    ['hashes for every file', grain, record({ languageFileHashes: { 'Grain_CN.dctl': 'a'.repeat(64), 'Grain_EN.dctl': 'a'.repeat(64) }, installedFiles: ['/x/Grain_CN.dctl', '/x/Grain_EN.dctl'] }), false],
    ['a stored digest differs', grain, record({ languageFileHashes: { 'Grain_CN.dctl': 'b'.repeat(64), 'Grain_EN.dctl': 'a'.repeat(64) }, installedFiles: ['/x/Grain_CN.dctl', '/x/Grain_EN.dctl'] }), true],
    ['an installed file the catalogue no longer lists', grain, record({ languageFileHashes: { 'Grain_CN.dctl': 'a'.repeat(64), 'Grain_EN.dctl': 'a'.repeat(64) }, installedFiles: ['/x/Grain_CN.dctl', '/x/Old.dctl'] }), true],
  ])('%s', (_name, plugin, rec, expected) => {
    expect(needsUpdate(plugin, rec)).toBe(expected);
  });
});
