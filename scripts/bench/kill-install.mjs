// Kills the program with SIGKILL while it installs, updates or uninstalls a
// DCTL package, starts it again each time and checks what a user would find
// once the start has settled what was cut short: the manifest loads (or is
// recovered from its backup), nothing is left pending, no update backup is
// left, every installed record's files are there with its version's bytes,
// no file in a plugin's folder is left without a record, and trying the same
// operation again gets through. One run per native call of each kind of
// operation: the kill lands right after that call answered (the page holds
// its next step until the kill), so every step is hit. Then as many runs as
// asked at a random time within an operation. Prints every run and the
// failures; exits 1 on a failure.
//   node scripts/bench/kill-install.mjs [random runs, default 6]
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
const KINDS = ['install', 'update', 'uninstall'];
const PLUGIN = { id: 'kill-test', name: 'Kill Test', type: 'DCTL' }; // the one that is updated
const BIG = 4; // files of 256 KiB each, so the copy takes a while

// The native calls of an install. The page's other calls go on beside it and
// are not counted: the interpreter's connection check, and the page's own
// store reading the manifest again after each write.
const INSTALL_CALLS = ['write_manifest', 'read_directory', 'path_exists',
  'create_folder', 'write_marker_file', 'delete_file', 'create_update_backup', 'restore_update_backup', 'remove_update_backup',
  'extract_package', 'copy_package_files', 'cleanup_temp_package', 'save_package_chunk', 'calculate_sha256',
  'refresh_resolve_dctl_lists', 'move_to_trash', 'remove_dir_if_empty', 'read_marker_file',
  'claim_download', 'finish_download', 'release_download', 'discard_download'];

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
    const pids = programPids();
    for (const pid of pids) process.kill(pid, 'SIGKILL');
    await until('the program to end', () => programPids().length === 0);
    // The driver answers a session whose program is gone at once or not at all.
    await Promise.race([session.delete().catch(() => {}), sleep(1000)]);
    session = null;
  }

  const page = (body, ...args) => session.run(`const I = window.__kivoInstalls; ${body}`, ...args);
  const install = (plugin) => page(`return await I.useInstallStore.getState().installCatalogPlugin(args[0]);`, plugin);
  const uninstall = (id) =>
    page(`try { await I.useInstallStore.getState().uninstallPlugin(args[0]); return true; } catch (e) { return false; }`, id);
  // Runs one operation to its end; true when it got through.
  const operate = (kind, plugin) => (kind === 'uninstall' ? uninstall(plugin.id) : install(plugin));
  // Starts one without waiting (a waiting script would hold every later
  // WebDriver call); window.__ended says when it got to its end.
  const startOperation = (kind, plugin) =>
    page(`window.__ended = false;
      const run = args[1] === 'uninstall' ? I.useInstallStore.getState().uninstallPlugin(args[0].id) : I.useInstallStore.getState().installCatalogPlugin(args[0]);
      void run.catch(() => {}).finally(() => { window.__ended = true; });
      return true;`, plugin, kind);
  const record = (id) => page(`return I.useInstallStore.getState().manifest.installations.find((r) => r.pluginId === args[0]) ?? null;`, id);

  // Every file below a kivotek_ folder of the install roots (partial copies too).
  function managedFiles(dir = resolveDir, inside = false) {
    const out = [];
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) out.push(...managedFiles(full, inside || entry.name.startsWith('kivotek_')));
      else if (inside && entry.name !== 'kivo-installation.json') out.push(full);
    }
    return out;
  }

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
    const backups = path.join(folders.dataRoot, 'update-backups');
    if (fs.existsSync(backups) && fs.readdirSync(backups).length) problems.push(`update backups left: ${fs.readdirSync(backups).join(', ')}`);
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
    const state = await page(`const s = I.useInstallStore.getState(); return { error: s.manifestError, records: s.manifest.installations };`);
    if (state.error) problems.push(`manifest did not load: ${state.error}`);
    // A scan's discovered records are no install's: files only they name count as unrecorded.
    const installs = state.records.filter((r) => r.status === 'installed' && r.installStrategy !== 'discovered');
    for (const r of installs) {
      for (const file of r.installedFiles) {
        if (!fs.existsSync(file)) {
          problems.push(`${r.pluginId} ${r.version} lists a missing file ${path.basename(file)}`);
          continue;
        }
        const want = expected.get(r.version)?.[path.basename(file)];
        if (want && sha(fs.readFileSync(file)) !== want) stale.push(path.basename(file));
      }
      if (r.kivoManagedFolder && !fs.existsSync(path.join(r.kivoManagedFolder, 'kivo-installation.json')))
        problems.push(`${r.pluginId} ${r.version}: no marker`);
    }
    const recorded = new Set(installs.flatMap((r) => r.installedFiles));
    for (const file of managedFiles()) if (!recorded.has(file)) problems.push(`unrecorded file ${path.relative(resolveDir, file)}`);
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
  const removed = (n) => ({ id: `kill-remove-${n}`, name: `Kill Remove ${n}`, type: 'DCTL' });
  await measure('install', await offer(fresh(0), nextVersion()));
  await measure('update', await offer(fresh(0), nextVersion()));
  await measure('uninstall', fresh(0));

  // One run after every native call of each kind, then the random ones.
  const plan = KINDS.flatMap((kind) => Array.from({ length: measured[kind].calls }, (_, i) => ({ kind, after: i + 1 })));
  for (let i = 0; i < RANDOM_RUNS; i++) plan.push({ kind: KINDS[i % KINDS.length], after: null });
  console.log(`${plan.length} runs: ${KINDS.map((k) => `${measured[k].calls} ${k} call points`).join(', ')}, ${RANDOM_RUNS} at a random time`);

  const failures = [];
  let recoveredCount = 0;
  const staleRuns = [];
  const describe = (r) => (r ? `${r.status} ${r.version}` : 'no record');
  const installed = async (id) => (await record(id))?.status === 'installed';
  for (const [index, { kind, after }] of plan.entries()) {
    const run = index + 1;
    // An install takes a plugin the manifest has never seen; an update the
    // one plugin (installed first, without a kill, when needed); an
    // uninstall a plugin installed for it just before, without a kill.
    const target = kind === 'install' ? fresh(run) : kind === 'update' ? PLUGIN : removed(run);
    if (kind !== 'install' && !(await installed(target.id))) {
      if (!(await install(await offer(target, nextVersion())))) throw new Error(`could not install before an ${kind}`);
    }
    const before = await record(target.id);
    let plugin;
    if (kind === 'uninstall') {
      plugin = await offer(target, before.version);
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
    const through =
      kind === 'uninstall' ? landed?.status !== 'installed' : landed?.status === 'installed' && landed.version === plugin.latestVersion;
    const retried = through ? true : await operate(kind, plugin);
    const again = await check();
    const problems = [...killed.problems, ...again.problems.map((p) => `after the retry: ${p}`)];
    if (!retried) problems.push(`the retry failed: ${JSON.stringify(await page(`return I.useInstallStore.getState().catalogInstallStatus[args[0]];`, target.id))}`);
    if (killed.recovered) recoveredCount++;
    const staleText = [killed.stale.length ? `${killed.stale.length} file(s) with another version's bytes` : '', again.stale.length ? `${again.stale.length} after the retry` : ''].filter(Boolean).join(', ');
    if (staleText) staleRuns.push(run);
    const line = `run ${String(run).padStart(3)}: ${kind.padEnd(9)} ${before ? describe(before) : '-'} -> ${kind === 'uninstall' ? 'removed' : plugin.latestVersion}, killed ${moment}; after restart: ${describe(landed)}${killed.recovered ? ' (manifest recovered from its backup)' : ''}; retry: ${retried ? 'ok' : 'failed'}${staleText ? `; NOTE: ${staleText}` : ''}${problems.length ? `; FAILED: ${problems.join('; ')}` : ''}`;
    console.log(line);
    if (problems.length) failures.push(line);
  }

  console.log(`\n${plan.length} runs, ${failures.length} failures, ${recoveredCount} manifest recoveries from the backup`);
  console.log(`runs where a record's files held another version's bytes: ${staleRuns.length ? staleRuns.join(', ') : 'none'}`);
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
