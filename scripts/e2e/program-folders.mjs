// A private temp folder for one run of the program: the grading
// application's folders, the data root (under XDG_DATA_HOME, so the trash is
// there too), home, app data and temp files, and the environment that points
// the program at them.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { offMachineProxy } from './off-machine.mjs';
import { freePort } from './webdriver.mjs';

/**
 * Tests never leave this machine: unless a test names its stand-ins, the API,
 * the update feed, the video site and its player point at a loopback port
 * nothing listens on, and any other host goes to the guard (off-machine.mjs).
 */
export async function stayHome() {
  const nowhere = `http://127.0.0.1:${await freePort()}`;
  return {
    ...(await offMachineProxy()),
    KIVO_API_BASE_URL: nowhere,
    KIVO_UPDATER_ENDPOINT: `${nowhere}/latest.json`,
    KIVO_VIDEO_API_ORIGIN: nowhere,
    KIVO_VIDEO_SITE_ORIGIN: nowhere,
    KIVO_VIDEO_PLAYER_ORIGIN: nowhere,
  };
}

export function programFolders(prefix) {
  const runtime = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  fs.chmodSync(runtime, 0o700);
  for (const dir of ['data', 'home', 'appdata', 'tmp', 'user', 'resolve']) fs.mkdirSync(path.join(runtime, dir));
  const resolveDir = path.join(runtime, 'resolve');
  return {
    runtime,
    resolveDir,
    dataRoot: path.join(runtime, 'data', 'com.kivo.plugin-manager', 'KIVO Manager'),
    trash: path.join(runtime, 'data', 'Trash'),
    /** The program's environment; the local HTTP API on a free port, so runs never share one. */
    async env(display, extra = {}) {
      return {
        ...process.env,
        DISPLAY: display,
        HOME: path.join(runtime, 'home'),
        XDG_RUNTIME_DIR: runtime,
        XDG_DATA_HOME: path.join(runtime, 'data'),
        APPDATA: path.join(runtime, 'appdata'),
        TMPDIR: path.join(runtime, 'tmp'),
        KIVO_RESOLVE_DIR: resolveDir,
        KIVO_RESOLVE_USER_DIR: path.join(runtime, 'user'),
        KIVO_LOCAL_API_PORT: String(await freePort()),
        NO_AT_BRIDGE: '1',
        ...(await stayHome()),
        ...extra,
      };
    },
    remove: () => fs.rmSync(runtime, { recursive: true, force: true }),
  };
}
