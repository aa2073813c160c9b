// The Manager's stand-in world for page tests and its benchmark: the grading
// application's folders and a manifest holding the given records.
export const R = '/home/u/Resolve';
export const ROOTS = { dctl: `${R}/LUT`, lut: `${R}/LUT`, powergrade: `${R}/PowerGrades`, scripts: `${R}/Fusion/Scripts` };

/** The manifest text with the folders above as install roots. */
export function manifest(installations) {
  const root = (path) => ({ path, status: 'exists', lastValidatedAt: '2025-01-01T00:00:00.000Z' });
  return JSON.stringify({
    schemaVersion: 1,
    managerVersion: '0.2.8',
    createdAt: '2025-01-01T00:00:00.000Z',
    updatedAt: '2025-01-01T00:00:00.000Z',
    settings: { language: 'en' },
    hostApps: { davinciResolve: { enabled: true, installRoots: { dctl: root(ROOTS.dctl), lut: root(ROOTS.lut), powergrade: root(ROOTS.powergrade), scripts: { path: null, status: 'not_set' } } } },
    installations,
    activity: [],
  });
}
