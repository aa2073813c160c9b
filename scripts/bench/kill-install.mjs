// Kills the program with SIGKILL while it installs, updates, uninstalls,
// disables or enables a DCTL package or renames its folder in the Manager,
// starts it again each time and checks what a user would find
// once the start has settled what was cut short: the manifest loads (or is
// recovered from its backup), nothing is left pending, no update backup is
// left, every installed record's files are there with its version's bytes,
// no file in a plugin's folder (enabled or disabled) is left without a
// record, and trying the same operation again gets through. One run per native call of each kind of
// operation: the kill lands right after that call answered (the page holds
// its next step until the kill), so every step is hit. Then as many runs as
// asked at a random time within an operation. Prints every run and the
// failures, then runs and clean runs per operation; exits 1 on a failure.
//   node scripts/bench/kill-install.mjs [random runs, default 6]
// KILL_KINDS=disable,enable runs those operations only, in that order.
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { makeZip } from '../../tests/fakes/api-server/routes/package-fixtures.mjs';
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { pageModuleScript } from '../e2e/page-bundle.mjs';
import { programFolders } from '../e2e/program-folders.mjs';
import { Session, invokeScript, sleep, startDriver, stopAll, until } from '../e2e/webdriver.mjs';
import { benchPlaces } from './places.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = fs.realpathSync(process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager'));
const RANDOM_RUNS = Number(process.argv[2] ?? 6);
const ALL_KINDS = ['install', 'update', 'uninstall', 'disable', 'enable', 'move'];
const KINDS = process.env.KILL_KINDS ? process.env.KILL_KINDS.split(',').filter((k) => ALL_KINDS.includes(k)) : ALL_KINDS;
const PLUGIN = { id: 'kill-test', name: 'Kill Test', type: 'DCTL' }; // the one that is updated
const BIG = 4; // files of 256 KiB each, so the copy takes a while

// The native calls of an install. The page's other calls go on beside it and
// are not counted: the interpreter's connection check, and the page's own
// store reading the manifest again after each write.
const INSTALL_CALLS = ['write_manifest', 'read_directory', 'path_exists',
  'create_folder', 'write_marker_file', 'delete_file', 'create_update_backup', 'restore_update_backup', 'remove_update_backup',
  'extract_package', 'copy_package_files', 'cleanup_temp_package', 'save_package_chunk', 'calculate_sha256',
  'refresh_resolve_dctl_lists', 'move_to_trash', 'remove_dir_if_empty', 'read_marker_file',
  'claim_download', 'finish_download', 'release_download', 'discard_download', 'rename_file', 'folder_exists'];

const sha = (data) => createHash('sha256').update(data).digest('hex');

// Version N: two small files (one only in even, one only in odd versions,
// so an update deletes a file) and four large ones, every line naming N.
function packageFiles(version) {
  const odd = Number(version.split('.')[1]) % 2 === 1;
  const files = {
    'Kill.dctl': `// Kill Test ${version}\n`,
    [odd ? 'KillOdd.dctl' : 'KillEven.dctl']: `// ${odd ? 'odd' : 'even'} ${version}\n`,
  };
  for (let i = 0; i < BIG; i++) files[`KillData${i}.dctl`] = `// ${version} `.repeat(256 * 1024 / 8).slice(0, 256 * 1024);
  return files;
}

async function main() {
  const api = await startApiServer();
  await api.state.data.downloads.ready();
  const folders = programFolders('kivo-kill-bench-');
  const { resolveDir } = folders;
  const expected = new Map(); // version -> { file name: sha256 }

  // The catalogue record of `plugin` at `version`, its package served.
  async function offer(plugin, version) {
    const files = packageFiles(version);
    if (!expected.has(version)) {
      const zip = await makeZip(Object.entries(files).map(([name, data]) => ({ name: `EN/${name}`, data, stored: true })));
      api.state.data.downloads.add('package', `pkg-kill-${version}`, `kill-${version}.zip`, zip);
      expected.set(version, Object.fromEntries(Object.entries(files).map(([n, d]) => [n, sha(d)])));
    }
    const entry = api.state.data.downloads.get('package', `pkg-kill-${version}`);
    return { ...plugin, latestVersion: version, latestPackageId: `pkg-kill-${version}`, latestPackageSha256: entry.sha256, latestPackageFileName: entry.fileName };
  }

  const places = await benchPlaces('kill-install');
  const display = places.display;
  const env = await folders.env(display, { ...places.env, KIVO_API_BASE_URL: api.origin });
  const driver = await startDriver(env);
  const engine = await pageModuleScript('scripts/e2e/install-engine.entry.ts', '__kivoInstalls', { minify: true });
  const token = api.state.openSession('u-member');
  let session = null;

  // The program started for this run: found by its file and this run's folders.
  function programPids() {
    const pids = [];
    for (const name of fs.readdirSync('/proc')) {
      if (!/^\d+$/.test(name)) continue;
      try {
        if (fs.readlinkSync(`/proc/${name}/exe`) !== binary) continue;
        if (fs.readFileSync(`/proc/${name}/environ`, 'utf8').includes(`KIVO_RESOLVE_DIR=${resolveDir}\0`)) pids.push(Number(name));
      } catch {}
    }
    return pids;
  }

  async function start() {
    session = await Session.create(driver, binary, ['--automation']);
    await until('the page', () => session.run(`return !!window.__KIVO__ && document.readyState === 'complete';`));
    await session.run(`${engine}\nreturn true;`);
    await session.run(`const I = window.__kivoInstalls;
      I.useAuthStore.setState({ user: { id: 'u-member', displayName: 'Member' }, token: args[0] });
      await I.useInstallStore.getState().loadManifest(); return true;`, token);
    await countCalls();
  }

  async function killProgram() {
    for (const pid of programPids()) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch (error) {
        // Ended by itself between the listing and the kill.
        if (error.code !== 'ESRCH') throw error;
      }
    }
    await until('the program to end', () => programPids().length === 0);
    // The driver answers a session whose program is gone at once or not at all.
    await Promise.race([session.delete().catch(() => {}), sleep(1000)]);
    session = null;
  }

  const page = (body, ...args) => session.run(`const I = window.__kivoInstalls; ${body}`, ...args);
  const install = (plugin) => page(`return await I.useInstallStore.getState().installCatalogPlugin(args[0]);`, plugin);
  // The page's call of each kind of operation on `plugin` (`args[0]`); a
  // move renames the plugin's folder to `plugin.movedTo`.
  const CALLS = {
    install: 's.installCatalogPlugin(p)',
    update: 's.installCatalogPlugin(p)',
    uninstall: 's.uninstallPlugin(p.id)',
    disable: 's.togglePluginEnabled(p.id)',
    enable: 's.togglePluginEnabled(p.id)',
    move: 's.renameDir(s.getInstallation(p.id).kivoManagedFolder, p.movedTo)',
  };
  const call = (kind) => `const s = I.useInstallStore.getState(); const p = args[0]; const run = (async () => ${CALLS[kind]})();`;
  // Runs one operation to its end; true when it got through.
  const operate = (kind, plugin) =>
    page(`${call(kind)} try { return (await run) !== false; } catch (e) { return false; }`, plugin);
  // Starts one without waiting (a waiting script would hold every later
  // WebDriver call); window.__ended says when it got to its end.
  const startOperation = (kind, plugin) =>
    page(`window.__ended = false; ${call(kind)}
      void run.catch(() => {}).finally(() => { window.__ended = true; });
      return true;`, plugin);
  const record = (id) => page(`return I.useInstallStore.getState().manifest.installations.find((r) => r.pluginId === args[0]) ?? null;`, id);

  // Every file below a kivotek_ folder of the install roots (partial copies too).
  function managedFiles(dir = resolveDir, inside = false) {
    const out = [];
    if (!dir) return out;
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) out.push(...managedFiles(full, inside || entry.name.startsWith('kivotek_')));
      else if (inside && entry.name !== 'kivo-installation.json') out.push(full);
    }
    return out;
  }

  // A disabled record keeps the paths its files had where they were
  // enabled; its folders say where they are now.
  function whereNow(r, file) {
    if (r.status !== 'disabled') return file;
    const from = r.originalInstallFolders ?? [r.originalInstallFolder];
    const to = r.installFolders?.map((f) => f.path) ?? [r.installFolder];
    const i = from.findIndex((f) => f && file.startsWith(`${f}/`));
    return i < 0 ? file : `${to[i]}${file.slice(from[i].length)}`;
  }
  const filesOf = (r) => r.installedFiles.map((f) => whereNow(r, f));
  const disabledDir = () => {
    const dir = path.join(managedRoot, 'disabled');
    return fs.existsSync(dir) ? dir : null;
  };
  let managedRoot = '';

  // What a user finds after the restart, once the start has settled what was
  // cut short; a list of problems.
  async function check() {
    const problems = [];
    // The program's own window settles at start; this page's copy of the
    // engine then reads what it wrote.
    const onDisk = async () => {
      const reply = await session.run(invokeScript('read_manifest'));
      return JSON.parse((typeof reply === 'string' ? JSON.parse(reply) : reply).content);
    };
    const settled = await until('the start to settle', async () => !(await onDisk().catch(() => ({ pendingOperations: 1 }))).pendingOperations).catch(() => false);
    if (!settled) problems.push('an operation is still pending after the start');
    await page(`await I.useInstallStore.getState().loadManifest(); return true;`);
    // The start removes the update backups nothing needs once it has settled the rest.
    const backups = path.join(folders.dataRoot, 'update-backups');
    const spare = () => (fs.existsSync(backups) ? fs.readdirSync(backups) : []);
    if (!(await until('the spare update backups to go', () => !spare().length).catch(() => false))) problems.push(`update backups left: ${spare().join(', ')}`);
    const stale = []; // files there, with bytes of another version than the record's
    let recovered = false;
    try {
      const reply = await session.run(invokeScript('read_manifest'));
      const parsed = typeof reply === 'string' ? JSON.parse(reply) : reply;
      recovered = parsed.recovered === true;
      const doc = JSON.parse(parsed.content);
      if (!doc || typeof doc !== 'object' || !Array.isArray(doc.installations)) problems.push('manifest without installations');
    } catch (error) {
      problems.push(`read_manifest: ${error.message}`);
    }
    const state = await page(`const s = I.useInstallStore.getState(); return { error: s.manifestError, records: s.manifest.installations, managedRoot: s.managedRoot };`);
    managedRoot = state.managedRoot;
    if (state.error) problems.push(`manifest did not load: ${state.error}`);
    // A scan's discovered records are no install's: files only they name count as unrecorded.
    const installs = state.records.filter((r) => ['installed', 'disabled'].includes(r.status) && r.installStrategy !== 'discovered');
    for (const r of installs) {
      for (const file of filesOf(r)) {
        if (!fs.existsSync(file)) {
          problems.push(`${r.pluginId} ${r.version} lists a missing file ${path.basename(file)}`);
          continue;
        }
        const want = expected.get(r.version)?.[path.basename(file)];
        if (want && sha(fs.readFileSync(file)) !== want) stale.push(path.basename(file));
      }
      if (r.kivoManagedFolder && !fs.existsSync(whereNow(r, path.join(r.kivoManagedFolder, 'kivo-installation.json'))))
        problems.push(`${r.pluginId} ${r.version}: no marker`);
    }
    const recorded = new Set(installs.flatMap(filesOf));
    for (const file of new Set([...managedFiles(), ...managedFiles(disabledDir(), true)])) {
      if (!recorded.has(file)) problems.push(`unrecorded file ${path.relative(resolveDir, file)}`);
    }
    if (stale.length) problems.push(`files with another version's bytes than their record: ${stale.join(', ')}`);
    return { problems, stale, recovered, records: state.records };
  }

  // One counter of the operation's native calls per page, set before each
  // operation: it lists them, and with `holdAt` holds the page after the
  // n-th call (that call has answered), so the kill lands between two calls.
  // KILL_AFTER=<command> holds after the first call of that command instead
  // (to look at one spot).
  const countCalls = () =>
    session.run(`const handler = window.webkit.messageHandlers.kivo; const original = handler.postMessage;
      const calls = ${JSON.stringify(INSTALL_CALLS)}; const only = ${JSON.stringify(process.env.KILL_AFTER ?? '')};
      window.__count = { names: [], holdAt: 0, held: null };
      handler.postMessage = function (m) {
        const answer = original.call(handler, m);
        if (!m || m.type !== 'invoke' || !calls.includes(m.cmd)) return answer;
        const c = window.__count;
        c.names.push(m.cmd);
        if (!c.holdAt || c.held || (only ? m.cmd !== only : c.names.length !== c.holdAt)) return answer;
        const hold = () => { c.held = m.cmd; return new Promise(() => {}); };
        return answer.then(hold, hold);
      };
      return true;`);
  const resetCount = (holdAt) => session.run(`window.__count = { names: [], holdAt: args[0], held: null }; return true;`, holdAt);

  // Counts the native calls and the time of one operation (no kill), per kind.
  const measured = {};
  async function measure(kind, plugin) {
    await resetCount(0);
    const t0 = Date.now();
    const ok = await operate(kind, plugin);
    const ms = Date.now() - t0;
    const names = await session.run('return window.__count.names;');
    const calls = names.length;
    if (!ok) throw new Error(`the ${kind} did not succeed: ${JSON.stringify(await page(`return I.useInstallStore.getState().catalogInstallStatus[args[0]];`, plugin.id))}`);
    measured[kind] = { ms, calls };
    console.log(`calibration: ${kind} takes ${ms} ms and ${calls} native calls: ${names.join(' ')}`);
  }

  await start();
  let version = 0;
  const nextVersion = () => `1.${++version}`;
  const fresh = (n) => ({ id: `kill-fresh-${n}`, name: `Kill Fresh ${n}`, type: 'DCTL' });
  // The plugin an uninstall, disable, enable or move of one run acts on.
  const own = (kind, n) => ({ id: `kill-${kind}-${n}`, name: `Kill ${kind} ${n}`, type: 'DCTL' });
  // A move renames the plugin's folder, and back the next time.
  const movedTo = (r) => (r.kivoManagedFolder.endsWith('-b') ? r.kivoManagedFolder.slice(0, -2) : `${r.kivoManagedFolder}-b`);
  const calibrated = fresh(0);
  await measure('install', await offer(calibrated, nextVersion()));
  await measure('update', await offer(calibrated, nextVersion()));
  await measure('disable', calibrated);
  await measure('enable', calibrated);
  await measure('move', { ...calibrated, movedTo: movedTo(await record(calibrated.id)) });
  await measure('uninstall', calibrated);

  // One run after every native call of each kind, then the random ones.
  const plan = KINDS.flatMap((kind) => Array.from({ length: measured[kind].calls }, (_, i) => ({ kind, after: i + 1 })));
  for (let i = 0; i < RANDOM_RUNS; i++) plan.push({ kind: KINDS[i % KINDS.length], after: null });
  console.log(`${plan.length} runs: ${KINDS.map((k) => `${measured[k].calls} ${k} call points`).join(', ')}, ${RANDOM_RUNS} at a random time`);

  const failures = [];
  let recoveredCount = 0;
  const staleRuns = [];
  const describe = (r) => (r ? `${r.status} ${r.version}` : 'no record');
  const installed = async (id) => (await record(id))?.status === 'installed';
  const SAME_VERSION = ['uninstall', 'disable', 'enable', 'move'];
  // Where each kind of operation has got through.
  const THROUGH = {
    install: (r, p) => r?.status === 'installed' && r.version === p.latestVersion,
    update: (r, p) => r?.status === 'installed' && r.version === p.latestVersion,
    uninstall: (r) => r?.status !== 'installed',
    disable: (r) => r?.status === 'disabled',
    enable: (r) => r?.status === 'installed',
    move: (r, p) => r?.kivoManagedFolder === p.movedTo,
  };
  const goal = { uninstall: 'removed', disable: 'disabled', enable: 'enabled', move: 'moved' };
  const perKind = Object.fromEntries(KINDS.map((k) => [k, { runs: 0, clean: 0 }]));
  for (const [index, { kind, after }] of plan.entries()) {
    const run = index + 1;
    // An install takes a plugin the manifest has never seen; an update the
    // one plugin (installed first, without a kill, when needed); the others
    // a plugin installed (and for an enable, disabled) for it just before,
    // without a kill.
    const target = kind === 'install' ? fresh(run) : kind === 'update' ? PLUGIN : own(kind, run);
    if (kind !== 'install' && !(await installed(target.id))) {
      if (!(await install(await offer(target, nextVersion())))) throw new Error(`could not install before an ${kind}`);
    }
    if (kind === 'enable' && !(await operate('disable', target))) throw new Error('could not disable before an enable');
    const before = await record(target.id);
    let plugin;
    if (SAME_VERSION.includes(kind)) {
      plugin = { ...(await offer(target, before.version)), ...(kind === 'move' ? { movedTo: movedTo(before) } : {}) };
    } else {
      let v = nextVersion();
      // An update always swaps the odd and even file sets, so it deletes a file.
      if (before && Number(v.split('.')[1]) % 2 === Number(before.version.split('.')[1]) % 2) v = nextVersion();
      plugin = await offer(target, v);
    }
    let moment;
    if (after !== null) {
      await resetCount(after);
      await startOperation(kind, plugin);
      // The page's own calls are counted too, so an operation may end before the n-th.
      const held = await until('the held call or the end', () => session.run(`return window.__count.held || (window.__ended && 'none: it ended first');`));
      moment = `after native call ${after} (${held})`;
    } else {
      const ms = Math.floor(Math.random() * measured[kind].ms * 1.1);
      await startOperation(kind, plugin);
      await sleep(ms);
      moment = `at ${ms} ms`;
    }
    await killProgram();
    await start();
    const killed = await check();
    // Then the user tries again where it did not get through: the same
    // operation, to its end.
    const landed = killed.records.find((r) => r.pluginId === target.id);
    const through = THROUGH[kind](landed, plugin);
    const retried = through ? true : await operate(kind, plugin);
    const again = await check();
    const problems = [...killed.problems, ...again.problems.map((p) => `after the retry: ${p}`)];
    if (!retried) problems.push(`the retry failed: ${JSON.stringify(await page(`return I.useInstallStore.getState().catalogInstallStatus[args[0]];`, target.id))}`);
    if (killed.recovered) recoveredCount++;
    const staleText = [killed.stale.length ? `${killed.stale.length} file(s) with another version's bytes` : '', again.stale.length ? `${again.stale.length} after the retry` : ''].filter(Boolean).join(', ');
    if (staleText) staleRuns.push(run);
    const line = `run ${String(run).padStart(3)}: ${kind.padEnd(9)} ${before ? describe(before) : '-'} -> ${goal[kind] ?? plugin.latestVersion}, killed ${moment}; after restart: ${describe(landed)}${killed.recovered ? ' (manifest recovered from its backup)' : ''}; retry: ${retried ? 'ok' : 'failed'}${staleText ? `; NOTE: ${staleText}` : ''}${problems.length ? `; FAILED: ${problems.join('; ')}` : ''}`;
    console.log(line);
    perKind[kind].runs++;
    if (problems.length) failures.push(line);
    else perKind[kind].clean++;
  }

  console.log(`\n${plan.length} runs, ${failures.length} failures, ${recoveredCount} manifest recoveries from the backup`);
  console.log(`runs where a record's files held another version's bytes: ${staleRuns.length ? staleRuns.join(', ') : 'none'}`);
  for (const kind of KINDS) console.log(`${kind.padEnd(9)} ${perKind[kind].runs} runs, ${perKind[kind].clean} clean`);
  for (const f of failures) console.log(`  ${f}`);
  await session?.delete().catch(() => {});
  await stopAll();
  await api.close();
  folders.remove();
  process.exit(failures.length ? 1 : 0);
}

for (const signal of ['SIGINT', 'SIGTERM']) {
  process.once(signal, async () => {
    await stopAll();
    process.exit(130);
  });
}

main().catch(async (error) => {
  console.error(error);
  await stopAll();
  process.exit(2);
});
