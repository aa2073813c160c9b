// Kills the program with SIGKILL while it installs or updates a DCTL
// package, starts it again each time and checks what a user would find once
// the start has settled what was cut short: the manifest loads (or is
// recovered from its backup), nothing is left pending, no update backup is
// left, every installed record's files are there with its version's bytes,
// no file in a plugin's folder is left without a record, and trying the same
// install or update again gets through. Half the kills land right after a
// native call of the operation (the page holds its next step until the
// kill), taking every call index of each kind in turn; half at a random time
// within the operation. Prints every run and the failures; exits 1 on a failure.
//   node scripts/bench/kill-install.mjs [runs, default 60]
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { makeZip } from '../../tests/fakes/api-server/routes/package-fixtures.mjs';
import { startApiServer } from '../../tests/fakes/api-server/server.mjs';
import { pageModuleScript } from '../e2e/page-bundle.mjs';
import { programFolders } from '../e2e/program-folders.mjs';
import { Session, invokeScript, sleep, startDriver, startXvfb, stopAll, until } from '../e2e/webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = fs.realpathSync(process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager'));
const RUNS = Number(process.argv[2] ?? 60);
const PLUGIN = { id: 'kill-test', name: 'Kill Test', type: 'DCTL' }; // the one that is updated
const BIG = 4; // files of 256 KiB each, so the copy takes a while

// The native calls of an install. The page's other calls go on beside it and
// are not counted: the interpreter's connection check, and the page's own
// store reading the manifest again after each write.
const INSTALL_CALLS = ['write_manifest', 'read_directory', 'path_exists',
  'create_folder', 'write_marker_file', 'delete_file', 'create_update_backup', 'restore_update_backup', 'remove_update_backup',
  'extract_package', 'copy_package_files', 'cleanup_temp_package', 'save_package_chunk', 'calculate_sha256',
  'refresh_resolve_dctl_lists', 'move_to_trash', 'remove_dir_if_empty', 'read_marker_file'];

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

  const display = await startXvfb();
  const env = await folders.env(display, { KIVO_API_BASE_URL: api.origin });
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
    await until('the page', () => session.run(`return !!window.__KIVO__ && document.readyState === 'complete';`), 20000);
    await session.run(`${engine}\nreturn true;`);
    await session.run(`const I = window.__kivoInstalls;
      I.useAuthStore.setState({ user: { id: 'u-member', displayName: 'Member' }, token: args[0] });
      await I.useInstallStore.getState().loadManifest(); return true;`, token);
  }

  async function killProgram() {
    const pids = programPids();
    for (const pid of pids) process.kill(pid, 'SIGKILL');
    await until('the program to end', () => programPids().length === 0, 10000);
    // The driver answers a session whose program is gone at once or not at all.
    await Promise.race([session.delete().catch(() => {}), sleep(1000)]);
    session = null;
  }

  const page = (body, ...args) => session.run(`const I = window.__kivoInstalls; ${body}`, ...args);
  const install = (plugin) => page(`return await I.useInstallStore.getState().installCatalogPlugin(args[0]);`, plugin);
  // Starts an install without waiting (a waiting script would hold every later WebDriver call).
  const startInstall = (plugin) => page(`void I.useInstallStore.getState().installCatalogPlugin(args[0]); return true;`, plugin);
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
    const settled = await until('the start to settle', async () => !(await onDisk().catch(() => ({ pendingOperations: 1 }))).pendingOperations, 20000).catch(() => false);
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
    for (const r of state.records) {
      if (r.status !== 'installed') continue;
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
    const recorded = new Set(state.records.filter((r) => r.status === 'installed').flatMap((r) => r.installedFiles));
    for (const file of managedFiles()) if (!recorded.has(file)) problems.push(`unrecorded file ${path.relative(resolveDir, file)}`);
    if (stale.length) problems.push(`files with another version's bytes than their record: ${stale.join(', ')}`);
    return { problems, stale, recovered, records: state.records };
  }

  // Holds the page after its n-th native call of the install (that call has
  // answered), so the kill lands between two calls. KILL_AFTER=<command>
  // holds after the first call of that command instead (to look at one spot).
  const holdAfter = (n) =>
    session.run(`const handler = window.webkit.messageHandlers.kivo; const original = handler.postMessage;
      let count = 0; window.__held = null;
      handler.postMessage = function (m) {
        const answer = original.call(handler, m);
        if (!m || m.type !== 'invoke' || !${JSON.stringify(INSTALL_CALLS)}.includes(m.cmd)) return answer;
        ++count;
        if (${JSON.stringify(process.env.KILL_AFTER ?? '')} ? m.cmd !== ${JSON.stringify(process.env.KILL_AFTER ?? '')} : count !== arguments[0]) return answer;
        const cmd = m.cmd;
        return answer.then(() => { window.__held = cmd; return new Promise(() => {}); }, () => { window.__held = cmd; return new Promise(() => {}); });
      };
      return true;`.replace('arguments[0]', String(n)));

  // Counts the native calls and the time of one operation (no kill), per kind.
  const measured = { install: null, update: null };
  async function measure(kind, plugin) {
    await session.run(`const handler = window.webkit.messageHandlers.kivo; const original = handler.postMessage;
      window.__calls = 0;
      handler.postMessage = function (m) { if (m && m.type === 'invoke' && ${JSON.stringify(INSTALL_CALLS)}.includes(m.cmd)) window.__calls++; return original.call(handler, m); };
      return true;`);
    const t0 = Date.now();
    const ok = await install(plugin);
    const ms = Date.now() - t0;
    const calls = await session.run('return window.__calls;');
    if (!ok) throw new Error(`the ${kind} did not succeed: ${JSON.stringify(await page(`return I.useInstallStore.getState().catalogInstallStatus[args[0]];`, plugin.id))}`);
    measured[kind] = { ms, calls };
    console.log(`calibration: ${kind} takes ${ms} ms and ${calls} native calls`);
  }

  await start();
  let version = 0;
  const nextVersion = () => `1.${++version}`;
  const fresh = (n) => ({ id: `kill-fresh-${n}`, name: `Kill Fresh ${n}`, type: 'DCTL' });
  await measure('install', await offer(fresh(0), nextVersion()));
  await measure('update', await offer(fresh(0), nextVersion()));

  const failures = [];
  const nextPoint = { install: 0, update: 0 };
  let recoveredCount = 0;
  const staleRuns = [];
  const describe = (r) => (r ? `${r.status} ${r.version}` : 'no record');
  for (let run = 1; run <= RUNS; run++) {
    // Odd runs install a plugin the manifest has never seen; even runs
    // update the one plugin (installed first, without a kill, when needed).
    const kind = run % 2 ? 'install' : 'update';
    const target = kind === 'install' ? fresh(run) : PLUGIN;
    if (kind === 'update' && (await record(PLUGIN.id))?.status !== 'installed') {
      if (!(await install(await offer(PLUGIN, nextVersion())))) throw new Error('could not install before an update');
    }
    const before = await record(target.id);
    let v = nextVersion();
    // An update always swaps the odd and even file sets, so it deletes a file.
    if (before && Number(v.split('.')[1]) % 2 === Number(before.version.split('.')[1]) % 2) v = nextVersion();
    const plugin = await offer(target, v);
    let moment;
    if (run % 4 < 2) {
      // Every call index of each kind in turn, so each step is hit.
      const n = 1 + (nextPoint[kind]++ % measured[kind].calls);
      await holdAfter(n);
      await startInstall(plugin);
      const held = await until('the held call', () => session.run('return window.__held;'), 60000).catch(() => 'none: it ended first');
      moment = `after native call ${n} (${held})`;
    } else {
      const ms = Math.floor(Math.random() * measured[kind].ms * 1.1);
      await startInstall(plugin);
      await sleep(ms);
      moment = `at ${ms} ms`;
    }
    await killProgram();
    await start();
    const killed = await check();
    // Then the user tries again where it did not get through: the same
    // install or update, to its end.
    const landed = killed.records.find((r) => r.pluginId === target.id);
    const retried = landed?.status === 'installed' && landed.version === plugin.latestVersion ? true : await install(plugin);
    const again = await check();
    const problems = [...killed.problems, ...again.problems.map((p) => `after the retry: ${p}`)];
    if (!retried) problems.push(`the retry failed: ${JSON.stringify(await page(`return I.useInstallStore.getState().catalogInstallStatus[args[0]];`, target.id))}`);
    if (killed.recovered) recoveredCount++;
    const staleText = [killed.stale.length ? `${killed.stale.length} file(s) with another version's bytes` : '', again.stale.length ? `${again.stale.length} after the retry` : ''].filter(Boolean).join(', ');
    if (staleText) staleRuns.push(run);
    const after = describe(killed.records.find((r) => r.pluginId === target.id));
    const line = `run ${String(run).padStart(3)}: ${kind.padEnd(7)} ${before ? before.version : '-'} -> ${plugin.latestVersion}, killed ${moment}; after restart: ${after}${killed.recovered ? ' (manifest recovered from its backup)' : ''}; retry: ${retried ? 'ok' : 'failed'}${staleText ? `; NOTE: ${staleText}` : ''}${problems.length ? `; FAILED: ${problems.join('; ')}` : ''}`;
    console.log(line);
    if (problems.length) failures.push(line);
  }

  console.log(`\n${RUNS} runs, ${failures.length} failures, ${recoveredCount} manifest recoveries from the backup`);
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
