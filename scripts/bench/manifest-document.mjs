// The large manifest both halves of the manifest benchmark load: half
// discovered LUT files, half package installs (every other of these written
// before installFolders existed), under the grading application's folder
// `resolve` (its usual place by default).
const NOW = '2026-01-01T00:00:00.000Z';
const DEFAULT_RESOLVE = '/opt/resolve';

/** A discovered LUT file's record, as the scan makes it. */
export const discovered = (i, resolve = DEFAULT_RESOLVE) => {
  const lut = `${resolve}/LUT`;
  const file = `${lut}/Set ${String(Math.floor(i / 1000)).padStart(2, '0')}/Look ${String(i).padStart(5, '0')} Rec709.cube`;
  return {
    pluginId: `discovered:lut:${file}`,
    pluginName: `Look ${i}`,
    pluginType: 'lut',
    version: '0.0.0',
    hostApp: 'davinci-resolve',
    installedAt: NOW,
    installRoot: lut,
    installFolder: file,
    kivoManagedFolder: '',
    installedFiles: [file],
    status: 'installed',
    installStrategy: 'discovered',
    sourcePackage: 'discovered',
    fileSize: 1000 + i,
  };
};

/** The records of a document of `count` records. */
export function records(count, resolve = DEFAULT_RESOLVE) {
  const lut = `${resolve}/LUT`;
  const installations = [];
  for (let i = 0; i < count / 2; i++) installations.push(discovered(i, resolve));
  for (let i = 0; i < count / 2; i++) {
    const name = `Film Emulation Pack ${String(i).padStart(5, '0')}`;
    const folder = `${lut}/DCTL/kivotek_${name}`;
    installations.push({
      pluginId: `plugin-${i}`,
      pluginName: name,
      pluginType: 'DCTL',
      version: '1.4.2',
      hostApp: 'davinci-resolve',
      installedAt: NOW,
      installRoot: lut,
      installFolder: folder,
      ...(i % 2 ? { installFolders: [{ type: 'dctl', path: folder }] } : {}),
      installedLanguage: 'ALL',
      kivoManagedFolder: folder,
      installedFiles: Array.from({ length: 8 }, (_, f) => `${folder}/${name} Look ${f} Rec709 to Log conversion.dctl`),
      packageSha256: 'ab'.repeat(32),
      status: i % 7 ? 'installed' : 'removed',
      installStrategy: 'copy-files',
      sourcePackage: 'catalog',
    });
  }
  return installations;
}

/** The document's text, with `installations` as given (records(count) by default). */
export function documentText(count, resolve = DEFAULT_RESOLVE, installations = records(count, resolve)) {
  const root = (p) => ({ path: p, lastValidatedAt: NOW, status: 'exists' });
  const lut = `${resolve}/LUT`;
  const activity = Array.from({ length: 300 }, (_, i) => ({ id: `act_${i}`, type: 'install_succeeded', message: `Installed ${i}`, createdAt: NOW }));
  return JSON.stringify({
    schemaVersion: 1,
    managerVersion: '0.1.0',
    createdAt: NOW,
    updatedAt: NOW,
    settings: { language: 'en' },
    hostApps: {
      davinciResolve: {
        enabled: true,
        installRoots: { dctl: root(lut), lut: root(lut), powergrade: root(`${resolve}/PowerGrades`), scripts: root(`${resolve}/Fusion/Scripts`) },
      },
    },
    installations,
    activity,
  });
}
