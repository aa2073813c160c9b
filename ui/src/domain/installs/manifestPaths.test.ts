import { describe, expect, it } from 'vitest';
import { kindForFileName, kindForPluginType } from './installKinds';
import { createDefaultManifest, withInstallRoot } from './manifestDocument';
import type { InstallKind } from './manifestModel';
import { joinPath, kindTargetFolder, managedFolderPath, managedRootFor } from './manifestPaths';

describe('joinPath', () => {
  it.each([
    ['C:\\R\\LUT\\', ['DCTL', 'x'], 'C:\\R\\LUT\\DCTL\\x'],
    ['C:\\R\\LUT', ['\\DCTL', '', 'x'], 'C:\\R\\LUT\\DCTL\\x'],
    ['/opt/resolve/LUT/', ['/DCTL', 'x'], '/opt/resolve/LUT/DCTL/x'],
    ['C:/mixed\\path', ['x'], 'C:/mixed\\path/x'],
    ['', ['a'], '/a'],
  ])('%s + %j = %s', (base, parts, expected) => {
    expect(joinPath(base, ...parts)).toBe(expected);
  });
});

describe('kindTargetFolder', () => {
  it.each<[string, InstallKind, string]>([
    ['', 'dctl', ''],
    ['C:\\R\\LUT', 'dctl', 'C:\\R\\LUT\\DCTL'],
    ['C:\\R\\LUT\\', 'lut', 'C:\\R\\LUT'],
    ['C:\\R\\LUT\\dctl\\', 'dctl', 'C:\\R\\LUT\\dctl'],
    ['/opt/resolve/LUT', 'dctl', '/opt/resolve/LUT/DCTL'],
    ['/opt/resolve/PowerGrades/', 'powergrade', '/opt/resolve/PowerGrades/'],
    ['C:\\S', 'scripts', 'C:\\S'],
  ])('%s as %s', (path, kind, expected) => {
    expect(kindTargetFolder(path, kind)).toBe(expected);
  });
});

describe('managedFolderPath', () => {
  let doc = createDefaultManifest();
  doc = withInstallRoot(doc, 'dctl', 'C:\\R\\LUT');
  doc = withInstallRoot(doc, 'lut', '/home/u/LUT');
  doc = withInstallRoot(doc, 'scripts', 'C:\\S');
  doc = withInstallRoot(doc, 'powergrade', '/p/PowerGrades');

  it.each([
    ['DCTL', ' Film: Look/2 ', undefined, 'C:\\R\\LUT\\DCTL\\kivotek_Film Look2'],
    ['Scripts', ' Film: Look/2 ', undefined, 'C:\\S\\Comp\\kivotek_Film Look2'],
    ['LUT', 'Teal+Orange_v1-b', undefined, '/home/u/LUT/kivotek_Teal+Orange_v1-b'],
    ['PowerGrade', 'Stills', undefined, '/p/PowerGrades/kivotek_Stills'],
    ['APP', 'App', undefined, 'C:\\R\\LUT\\DCTL\\kivotek_App'],
    // A name with no ASCII letters or digits takes the cleaned id instead.
    ['DCTL', '胶片模拟', 'film-sim.01', 'C:\\R\\LUT\\DCTL\\kivotek_film-sim01'],
  ])('%s %j', (type, name, id, expected) => {
    expect(managedFolderPath(doc, type, name, id)).toBe(expected);
  });

  it('is null without a root for the kind', () => {
    expect(managedFolderPath(createDefaultManifest(), 'DCTL', 'x')).toBeNull();
  });
});

describe('kinds', () => {
  it.each([
    ['DCTL', 'dctl'], ['LUT', 'lut'], ['lut', 'lut'], ['POWERGRADE', 'powergrade'], ['PowerGrade', 'powergrade'],
    ['powergrade', 'powergrade'], ['SCRIPTS', 'scripts'], ['Scripts', 'scripts'], ['APP', 'dctl'], ['3rd Party', 'dctl'], ['OFX', 'dctl'],
  ])('type %s is %s', (type, kind) => expect(kindForPluginType(type)).toBe(kind));

  it.each([
    ['a.CUBE', 'lut'], ['a.dctl', 'dctl'], ['a.dctle', 'dctl'], ['a.drx', 'powergrade'], ['a.lua', 'scripts'],
    ['a.py', 'scripts'], ['a.py3', 'scripts'], ['a.lut', null], ['readme', null],
  ])('file %s is %s', (name, kind) => expect(kindForFileName(name)).toBe(kind));
});

describe('managedRootFor', () => {
  it('lies beside the LUT folder, in that folder’s separator style', () => {
    expect(managedRootFor('C:\\ProgramData\\Blackmagic Design\\DaVinci Resolve\\Support\\LUT', '')).toBe(
      'C:\\ProgramData\\Blackmagic Design\\DaVinci Resolve\\Support\\kivotek',
    );
    expect(managedRootFor('/tmp/x/resolve/LUT/', '')).toBe('/tmp/x/resolve/kivotek');
    expect(managedRootFor(null, 'Mozilla (Windows NT 10.0)')).toBe(
      'C:\\ProgramData\\Blackmagic Design\\DaVinci Resolve\\Support\\kivotek',
    );
  });
});
