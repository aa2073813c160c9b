import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type BridgeMessage } from '@/shared/bridge/fakeBridge';
import { createDefaultManifest, withInstallRoot } from '../manifestDocument';
import type { InstallManifest } from '../manifestModel';
import { nativeFiles, startStandIn, type StandIn } from '../testing/nativeFiles';
import { installLanguageFiles, languageFileNameProblem } from './installLanguageFiles';
import { installPackage } from './installPackage';
import { InstallMutationError, type CatalogLanguageFile, type InstallProgress } from './installTypes';

const bridge = installFakeBridge();
const TEMP = '/data/temp/pkg_1';
const PACKAGE = ['CN/A_cn.dctl', 'EN/A.dctl', 'grades/x.drx', 'readme.txt'];
const plugin = { id: 'film', name: 'Film', version: '2.0' };
let failAt: string | null = null;
let calls: BridgeMessage[] = [];

function manifest(): InstallManifest {
  let doc = createDefaultManifest();
  doc = withInstallRoot(doc, 'dctl', '/r/LUT');
  doc = withInstallRoot(doc, 'powergrade', '/r/PowerGrades');
  return doc;
}

// The package commands over a fixed extracted tree; `failAt` names the command that fails.
function packageCommands(m: BridgeMessage): unknown {
  calls.push(m);
  if (m.cmd === failAt) throw `${m.cmd} broke`;
  switch (m.cmd) {
    case 'extract_package':
      return TEMP;
    case 'read_directory': {
      const dir = String(m.args.path).slice(TEMP.length + 1);
      const inside = PACKAGE.filter((p) => (dir ? p.startsWith(`${dir}/`) : true)).map((p) => (dir ? p.slice(dir.length + 1) : p));
      const names = [...new Set(inside.map((p) => p.split('/')[0]))];
      return names.map((name) => ({ name, path: '', is_dir: inside.some((p) => p.startsWith(`${name}/`)), is_symlink: false, size: 1 }));
    }
    case 'copy_package_files':
      return { copied: (m.args.targetPaths as string[]).length, skipped: 0 };
    case 'calculate_sha256':
      return 'f'.repeat(64);
    case 'write_marker_file':
      return `${m.args.folder}/kivo-installation.json`;
    case 'path_exists':
      return m.args.path === '/r/LUT/DCTL/kivotek_Film/A.dctl';
    default:
      return null;
  }
}

beforeEach(() => {
  failAt = null;
  calls = [];
  bridge.respond = packageCommands;
});

const targets = ['/r/LUT/DCTL/kivotek_Film/A_cn.dctl', '/r/LUT/DCTL/kivotek_Film/A.dctl', '/r/PowerGrades/kivotek_Film/x.drx'];

describe('installPackage', () => {
  it('copies the plan in one call, writes the marker and cleans up', async () => {
    const progress: InstallProgress[] = [];
    const result = await installPackage('/dl/film.zip', manifest(), 'ALL', plugin, false, (p) => progress.push(p));
    expect(result).toEqual({
      pluginId: 'film',
      pluginName: 'Film',
      pluginType: 'DCTL',
      version: '2.0',
      installRoot: '/r/LUT',
      installFolder: '/r/LUT/DCTL/kivotek_Film',
      installFolders: [
        { type: 'dctl', path: '/r/LUT/DCTL/kivotek_Film' },
        { type: 'powergrade', path: '/r/PowerGrades/kivotek_Film' },
      ],
      language: 'ALL',
      installedLanguageFiles: {
        EN: ['/r/LUT/DCTL/kivotek_Film/A.dctl'],
        CN: ['/r/LUT/DCTL/kivotek_Film/A_cn.dctl'],
        GRADES: ['/r/PowerGrades/kivotek_Film/x.drx'],
      },
      installedFiles: targets,
      markerPath: '/r/LUT/DCTL/kivotek_Film/kivo-installation.json',
      sha256: 'f'.repeat(64),
    });
    const copy = calls.find((c) => c.cmd === 'copy_package_files')!;
    expect(copy.args).toEqual({
      sourcePaths: [`${TEMP}/CN/A_cn.dctl`, `${TEMP}/EN/A.dctl`, `${TEMP}/grades/x.drx`],
      targetPaths: targets,
      // A file there already lies in the plugin's own folder: a leftover of an attempt cut short.
      overwrite: true,
    });
    const marker = calls.find((c) => c.cmd === 'write_marker_file')!.args.data as Record<string, string>;
    expect(marker).toMatchObject({ plugin_type: 'DCTL', install_strategy: 'copy-files', manager_version: '0.1.0', note: 'Installed from /dl/film.zip (language: ALL)' });
    expect(progress.map((p) => p.phase)).toEqual(['extracting', 'scanning', 'planning', 'copying', 'marking', 'cleanup', 'installed']);
    expect(progress[3]).toEqual({ phase: 'copying', message: 'Copying 3 file(s) to 2 folder(s)...', filesCopied: 0, totalFiles: 3 });
    expect(progress[6].message).toBe('Successfully installed Film v2.0');
    expect(calls.filter((c) => c.cmd === 'cleanup_temp_package')).toHaveLength(1);
  });

  // A failing step: its text, the paths it may have written, and whether the temp folder was removed.
  it.each([
    ['extract_package', 'Failed to extract package: extract_package broke', null, 0],
    ['read_directory', 'Failed to scan package: read_directory broke', null, 1],
    ['create_folder', 'Failed to copy package files: create_folder broke', targets, 1],
    ['copy_package_files', 'Failed to copy package files: copy_package_files broke', targets, 1],
    ['write_marker_file', 'Failed to write installation marker: write_marker_file broke', [...targets, '/r/LUT/DCTL/kivotek_Film/kivo-installation.json'], 1],
  ])('a failing %s', async (command, message, modified, cleanups) => {
    failAt = command;
    const progress: InstallProgress[] = [];
    const error = (await installPackage('/dl/film.zip', manifest(), 'ALL', plugin, false, (p) => progress.push(p)).catch((e: unknown) => e)) as Error;
    expect(error.message).toBe(message);
    if (modified) {
      expect(error).toBeInstanceOf(InstallMutationError);
      expect((error as InstallMutationError).modifiedPaths).toEqual(modified);
      expect((error as InstallMutationError).preexistingPaths).toEqual(['/r/LUT/DCTL/kivotek_Film/A.dctl']);
    } else {
      expect(error).not.toBeInstanceOf(InstallMutationError);
    }
    expect(progress[progress.length - 1]).toEqual({ phase: 'failed', message });
    expect(calls.filter((c) => c.cmd === 'cleanup_temp_package')).toHaveLength(cleanups);
  });

  it('tells what it will write before its first change, and stops when that cannot be recorded', async () => {
    const told: unknown[] = [];
    const tell = async (change: unknown) => {
      told.push([change, calls.map((c) => c.cmd)]);
      throw new Error('The install could not be recorded: disk full');
    };
    const error = (await installPackage('/dl/film.zip', manifest(), 'ALL', plugin, false, undefined, tell).catch((e: unknown) => e)) as Error;
    expect(error.message).toBe('The install could not be recorded: disk full');
    expect(error).not.toBeInstanceOf(InstallMutationError);
    const marker = '/r/LUT/DCTL/kivotek_Film/kivo-installation.json';
    expect(told).toEqual([[{ paths: [...targets, marker], preexisting: ['/r/LUT/DCTL/kivotek_Film/A.dctl'] }, expect.not.arrayContaining(['create_folder'])]]);
    expect(calls.map((c) => c.cmd)).not.toContain('copy_package_files');
  });

  it("refuses to replace a file that another plugin's record names", async () => {
    const doc = manifest();
    doc.installations = [{ pluginId: 'other', status: 'installed', installedFiles: ['/r/LUT/DCTL/kivotek_Film/A.dctl'] } as InstallManifest['installations'][number]];
    await expect(installPackage('/dl/film.zip', doc, 'ALL', plugin)).rejects.toThrow(
      'Failed to copy package files: /r/LUT/DCTL/kivotek_Film/A.dctl belongs to another plugin',
    );
    expect(calls.map((c) => c.cmd)).not.toContain('copy_package_files');
  });

  it('refuses a plan without roots before copying anything', async () => {
    await expect(installPackage('/dl/film.zip', createDefaultManifest(), 'ALL', plugin)).rejects.toThrow(
      'Install root for DCTL is not configured. Please set it in Settings.',
    );
    expect(calls.map((c) => c.cmd)).not.toContain('copy_package_files');
    expect(calls.map((c) => c.cmd)).toContain('cleanup_temp_package');
  });

  it('an update overwrites and checks nothing beforehand; a missing digest stays absent', async () => {
    failAt = 'calculate_sha256';
    const result = await installPackage('/dl/film.zip', manifest(), 'CN', plugin, true);
    expect(result.sha256).toBeUndefined();
    expect(result.installedFiles).toEqual(['/r/LUT/DCTL/kivotek_Film/A_cn.dctl']);
    expect(calls.find((c) => c.cmd === 'copy_package_files')!.args.overwrite).toBe(true);
    expect(calls.map((c) => c.cmd)).not.toContain('path_exists');
  });

  it.each([
    ['', manifest(), 'Package path is required'],
    ['/p.zip', null, 'Local manifest is required for install resolution'],
  ])('refuses %j', async (path, doc, message) => {
    await expect(installPackage(path, doc, 'ALL', plugin)).rejects.toThrow(message);
  });
});

describe('installLanguageFiles against the stand-in', () => {
  const files = nativeFiles();
  let api: StandIn;
  let headers: Record<string, string>;
  const copied: string[][] = [];
  beforeAll(async () => {
    api = await startStandIn();
    window.__KIVO__!.apiBaseUrl = api.origin;
    headers = { Authorization: `Bearer ${api.state.openSession('u-member')}` };
  });
  afterAll(async () => {
    await api.close();
    files.remove();
  });
  beforeEach(() => {
    copied.length = 0;
    bridge.respond = (m) => {
      calls.push(m);
      if (m.cmd === failAt) throw `${m.cmd} broke`;
      if (m.cmd === 'copy_package_files') {
        copied.push(m.args.targetPaths as string[]);
        return { copied: 1, skipped: 0 };
      }
      if (m.cmd === 'write_marker_file') return `${m.args.folder}/kivo-installation.json`;
      return files.answer(m);
    };
  });

  const lf = (id: string, language: string, fileType = 'dctl'): CatalogLanguageFile => {
    const f = api.state.data.downloads.get('language-file', id)!;
    return { id, language, fileName: f.fileName, fileType, sha256: f.sha256 };
  };
  const grain = () => ({ id: 'grain', name: 'Grain', type: 'DCTL', latestVersion: '3.1', languageFiles: [lf('lf-grain-cn', 'CN'), lf('lf-grain-en', 'EN')] });

  it('downloads, verifies and copies each file into the DCTL folder, with one marker there', async () => {
    let doc = createDefaultManifest();
    doc = withInstallRoot(doc, 'dctl', '/r/LUT');
    const result = await installLanguageFiles(grain(), 'ALL', doc, headers);
    expect(copied).toEqual([['/r/LUT/DCTL/Grain_CN.dctl'], ['/r/LUT/DCTL/Grain_EN.dctl']]);
    expect(result).toMatchObject({
      pluginType: 'DCTL',
      version: '3.1',
      installRoot: '/r/LUT/DCTL',
      installFolders: [{ type: 'dctl', path: '/r/LUT/DCTL' }],
      installedLanguageFiles: { CN: ['/r/LUT/DCTL/Grain_CN.dctl'], EN: ['/r/LUT/DCTL/Grain_EN.dctl'] },
      markerPath: '/r/LUT/DCTL/kivo-installation.json',
    });
    expect(api.state.data.downloads.requests.map((r) => [r.id, r.authorization])).toEqual([
      ['lf-grain-cn', headers.Authorization],
      ['lf-grain-en', headers.Authorization],
    ]);
  });

  it('never downloads a file whose digest is not 64 characters', async () => {
    api.state.data.downloads.requests.length = 0;
    const plugin63 = { ...grain(), languageFiles: [{ ...lf('lf-grain-cn', 'CN'), sha256: 'a'.repeat(63) }] };
    await expect(installLanguageFiles(plugin63, 'ALL', manifest(), headers)).rejects.toThrow('No language files available for this plugin');
    expect(api.state.data.downloads.requests).toHaveLength(0);
  });

  it.each([
    ['EN' as string, 'No install root configured for language files (DCTL or PowerGrades)', createDefaultManifest()],
    ['JP', 'No language files found for language "JP"', manifest()],
  ])('language %s fails with its text', async (language, message, doc) => {
    await expect(installLanguageFiles(grain(), language, doc, headers)).rejects.toThrow(message);
  });

  it('a failed copy names what was already copied and the target', async () => {
    let n = 0;
    const answer = bridge.respond;
    bridge.respond = (m) => {
      if (m.cmd === 'copy_package_files' && ++n === 2) throw 'disk full';
      return answer(m);
    };
    const error = (await installLanguageFiles(grain(), 'ALL', manifest(), headers).catch((e: unknown) => e)) as InstallMutationError;
    expect(error.message).toBe('Failed to copy Grain_EN.dctl: disk full');
    expect(error.modifiedPaths).toEqual(['/r/LUT/DCTL/Grain_CN.dctl', '/r/LUT/DCTL/Grain_EN.dctl']);
  });

  // The DCTL folder already holds the user's Grain_CN.dctl and another plugin's marker.
  it.each([
    ['the same bytes: used, then a later copy fails', 'same', 'Failed to copy Grain_EN.dctl: disk full', ['/r/LUT/DCTL/Grain_CN.dctl', '/r/LUT/DCTL/Grain_EN.dctl']],
    ['other bytes: refused', 'other', 'Failed to copy Grain_CN.dctl: another file of that name is already in /r/LUT/DCTL', []],
  ])('a file of the same name with %s; the error names what was there before', async (_name, bytes, message, modified) => {
    const before = ['/r/LUT/DCTL/Grain_CN.dctl', '/r/LUT/DCTL/kivo-installation.json'];
    const answer = bridge.respond;
    bridge.respond = (m) => {
      const path = String(m.args.path);
      if (m.cmd === 'path_exists') return before.includes(path);
      if (m.cmd === 'calculate_sha256' && path === before[0]) return bytes === 'same' ? lf('lf-grain-cn', 'CN').sha256 : 'b'.repeat(64);
      if (m.cmd === 'copy_package_files' && (m.args.targetPaths as string[])[0] === before[0]) return { copied: 0, skipped: 1 };
      if (m.cmd === 'copy_package_files') throw 'disk full';
      return answer(m);
    };
    const error = (await installLanguageFiles(grain(), 'ALL', manifest(), headers).catch((e: unknown) => e)) as InstallMutationError;
    expect(error.message).toBe(message);
    expect(error.modifiedPaths).toEqual(modified);
    expect(error.preexistingPaths).toEqual(before);
  });

  it('a failed download names what was already copied', async () => {
    api.state.data.downloads.control('language-file', 'lf-grain-en', { mode: 'no-length', times: 1 });
    const error = (await installLanguageFiles(grain(), 'ALL', manifest(), headers).catch((e: unknown) => e)) as InstallMutationError;
    expect(error.message).toBe('Failed to download Grain_EN.dctl: Download failed: 200 response missing valid Content-Length');
    expect(error.modifiedPaths).toEqual(['/r/LUT/DCTL/Grain_CN.dctl']);
  });

  it.each([
    ['../../evil.dctl', 'dctl', 'Language file name "../../evil.dctl" is not a plain file name'],
    ['C:evil.dctl', 'dctl', 'Language file name "C:evil.dctl" is not a plain file name'],
    ['sub\\x.dctl', 'dctl', 'Language file name "sub\\x.dctl" is not a plain file name'],
    ['  ', 'dctl', 'Language file name "  " is not a plain file name'],
    ['x.dctl', 'drx', 'Language file "x.dctl" does not end in .drx'],
    ['x.DCTLE', 'dctle', null],
  ])('file name %j of type %s', (fileName, fileType, problem) => {
    expect(languageFileNameProblem({ id: 1, language: 'CN', fileName, fileType, sha256: '' })).toBe(problem);
  });

  it('refuses an unsafe name before downloading anything', async () => {
    api.state.data.downloads.requests.length = 0;
    const evil = { ...grain(), languageFiles: [{ ...lf('lf-grain-cn', 'CN'), fileName: '../x.dctl' }] };
    await expect(installLanguageFiles(evil, 'ALL', manifest(), headers)).rejects.toThrow('is not a plain file name');
    expect(api.state.data.downloads.requests).toHaveLength(0);
  });
});
