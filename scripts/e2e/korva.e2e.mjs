// The KORVA+ panel in the real program window against the stand-in
// interpreter: a group defined in the panel switches the simulated nodes
// from the panel, from a global hotkey pressed while the stand-in grading
// window is in front, and from the local HTTP API; presets keep their files
// through failures. Run with node --test; the suite script asks for a JUnit
// report. Screenshots of the panel in both languages go to $KIVO_RESULTS.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { programFolders } from './program-folders.mjs';
import { endRun, waitForShell, windowShot } from './program-window.mjs';
import { freePort, Session, startDriver, startXvfb, track, until } from './webdriver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const binary = process.env.KIVO_BINARY || path.join(root, 'build/debug/kivo-plugin-manager');
const resolveWindow = path.join(path.dirname(binary), 'tests/fakes/kivo-fake-resolve-window');

const node = (label) => ({ label, enabled: true });
const timeline = () => ({
  project: {
    timeline: {
      graph: { nodes: [node('Film grain'), node('False colour')] },
      tracks: [[{ id: 'c1', graph: { nodes: [node('Balance'), node('Look'), node('Glow')] } }]],
      current: 'c1',
    },
  },
});

// Clicks the first element matching `css` whose text is `text` (any when null).
const click = (css, text = null) => `
  const el = [...document.querySelectorAll(${JSON.stringify(css)})]
    .find((e) => ${JSON.stringify(text)} === null || e.textContent.trim() === ${JSON.stringify(text)});
  if (!el) throw new Error('no ' + ${JSON.stringify(`${css} "${text}"`)});
  el.click();
  return true;`;
const openMenu = `if (!document.querySelector('[data-testid="preset-menu"]')) document.querySelector('[data-testid="preset-trigger"]').click(); return true;`;
const panelText = `return document.querySelector('[data-testid="korva-panel"]')?.innerText ?? '';`;
const toastText = `return document.querySelector('[data-testid="panel-toast"]')?.textContent ?? '';`;

describe('KORVA+ in the program window', () => {
  let session;
  let runtime;
  let env;
  let apiPort;
  const statePath = () => path.join(runtime, 'state.json');
  const readState = () => JSON.parse(fs.readFileSync(statePath(), 'utf8'));
  const clipNode = (i) => readState().project.timeline.tracks[0][0].graph.nodes[i - 1].enabled;
  const presetsDir = () => path.join(runtime, 'appdata', 'KORVA+', 'presets');
  const presetFiles = () => fs.readdirSync(presetsDir()).sort();
  const presetText = (name) => fs.readFileSync(path.join(presetsDir(), `${name}.json`), 'utf8');
  const xdotool = (args) =>
    new Promise((resolve) => spawn('xdotool', args, { env, stdio: 'ignore' }).once('exit', resolve));
  const shot = (name) => windowShot(session, `korva-${name}`);
  // The program log's lines of the last sync of the global hotkeys (the
  // registrations, then the "hotkey_map synced" line that ends them).
  const lastHotkeySync = () => {
    const log = path.join(runtime, 'appdata', 'KORVA+', 'nodetoggle.log');
    const lines = fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n') : [];
    const ends = lines.flatMap((l, i) => (l.includes('hotkey_map synced') ? [i] : []));
    return ends.length ? lines.slice((ends.at(-2) ?? -1) + 1, ends.at(-1) + 1).join('\n') : '';
  };
  const groupSwitchOn = () => session.run(`return document.querySelector('[data-testid="group-switch"]').checked;`);

  before(async () => {
    const folders = programFolders('kivo-korva-e2e-');
    runtime = folders.runtime;
    fs.mkdirSync(path.join(runtime, 'resolve/libs/Fusion'), { recursive: true });
    fs.symlinkSync(path.join(root, 'tests/fakes/fuscript/fuscript'), path.join(runtime, 'resolve/libs/Fusion/fuscript'));
    fs.writeFileSync(statePath(), JSON.stringify(timeline()));
    apiPort = await freePort();
    const display = await startXvfb();
    env = await folders.env(display, {
      KIVO_RESOLVE_ROOT: path.join(runtime, 'resolve'),
      FAKE_FUSCRIPT_STATE: statePath(),
      KIVO_LOCAL_API_PORT: String(apiPort),
    });
    session = await Session.create(await startDriver(env), binary, ['--automation']);
    await waitForShell(session);
    await session.run(click('[role=tab]', 'KORVA+'));
    // The panel speaks the program's language (English here) until its own switch is used.
    await until('the panel', () => session.run(`return !!document.querySelector('[data-testid="panel-lang"]');`));
  });

  after(() => endRun({ session, folders: [runtime] }));

  it('starts fresh with "Group 1" in preset "Preset 01" and lists the simulated nodes', async () => {
    await until('the clip nodes', async () => (await session.run(panelText)).includes('Glow'));
    const text = await session.run(panelText);
    assert.match(text, /Group 1/);
    assert.match(text, /Connected/);
    assert.match(text, /Film grain/);
    assert.deepEqual(presetFiles(), ['Preset 01.json']);
  });

  it('switches the selected nodes from the panel', async () => {
    await session.run(click('[data-testid="group-card"] button[aria-pressed]', 'Look'));
    await session.run(click('[data-testid="group-card"] button[aria-pressed]', 'Film grain'));
    await session.run(click('[data-testid="group-switch"]'));
    await until('the clip node switched off', () => clipNode(2) === false);
    assert.equal(readState().project.timeline.graph.nodes[0].enabled, false);
    assert.equal(clipNode(1), true, 'unselected nodes stay');
    await session.run(click('[data-testid="group-switch"]'));
    await until('the clip node back on', () => clipNode(2) === true);
    // The selection reaches the preset file by the automatic save.
    await until('the automatic save', () => presetText('Preset 01').includes('"clip":[2]'));
  });

  it('records a hotkey from key presses, refusing a bare key', async () => {
    await session.run(click('[data-testid="hotkey-badge"]'));
    await until('recording', async () => (await session.run(panelText)).includes('Press key...'));
    await xdotool(['search', '--sync', '--name', 'kivotek', 'windowfocus', '--sync']);
    await xdotool(['key', '--clearmodifiers', 'g']);
    await until('the bare key refused', async () => (await session.run(toastText)).includes('would trigger while typing'));
    await xdotool(['key', '--clearmodifiers', 'ctrl+shift+g']);
    await until('the hotkey assigned', async () => (await session.run(panelText)).includes('Key: Ctrl+Shift+G'));
    await until('the hotkey saved', () => presetText('Preset 01').includes('"hk":"Ctrl+Shift+G"'));
  });

  it('switches the group by the global hotkey while the grading window is in front', async () => {
    const window = track(spawn(resolveWindow, [], { env, stdio: ['ignore', 'pipe', 'inherit'] }), 'resolve window');
    const id = await new Promise((resolve) => window.stdout.once('data', (d) => resolve(String(d).trim())));
    await until('the synced hotkey registered on the hotkey thread', () => lastHotkeySync().includes('hk="Ctrl+Shift+G"'));
    await xdotool(['windowfocus', '--sync', id]);
    assert.equal(await groupSwitchOn(), true);
    await xdotool(['key', '--clearmodifiers', 'ctrl+shift+g']);
    await until('the node switched by the hotkey', () => clipNode(2) === false);
    await until('the switch shown off', async () => !(await groupSwitchOn()));

    // The master switch off: the key switches nothing and the panel says why.
    await session.run(click('[data-testid="master-switch"]'));
    await until('master off', async () => (await session.run(panelText)).includes('Master: Off'));
    await xdotool(['windowfocus', '--sync', id]);
    await xdotool(['key', '--clearmodifiers', 'ctrl+shift+g']);
    await until('the muted toast', async () => (await session.run(toastText)).includes('Master: Off'));
    assert.equal(clipNode(2), false);
    assert.equal(fs.readFileSync(path.join(runtime, 'appdata', 'KORVA+', 'hotkey_enabled'), 'utf8'), '0');
    await session.run(click('[data-testid="master-switch"]'));
    await until('master on', async () => (await session.run(panelText)).includes('Master: On'));
  });

  it('switches the group through the local HTTP API with the token from the token file', async () => {
    const base = `http://127.0.0.1:${apiPort}`;
    const refused = await fetch(`${base}/api/toggle?group=0`, { method: 'POST' });
    assert.equal(refused.status, 401);
    // The first request made the token; a controller reads it from the file.
    const token = fs.readFileSync(path.join(runtime, 'appdata', 'KORVA+', 'api_token'), 'utf8').trim();
    const state = await (await fetch(`${base}/api/state`, { headers: { authorization: `Bearer ${token}` } })).json();
    assert.deepEqual(state.groups.map((g) => [g.id, g.name]), [['0', 'Group 1']]);
    const answer = await fetch(`${base}/api/toggle?group=0`, { method: 'POST', headers: { authorization: `Bearer ${token}` } });
    assert.equal(answer.status, 200);
    assert.equal((await answer.json()).enabled, true);
    await until('the node switched by the API', () => clipNode(2) === true);
    await until('the panel told of it', () => groupSwitchOn());
  });

  it('shows a key that cannot be bound system-wide as window-only', async () => {
    await session.run(click('[data-testid="group-card"] button[data-testid="hotkey-badge"]'));
    await xdotool(['search', '--sync', '--name', 'kivotek', 'windowfocus', '--sync']);
    await xdotool(['key', '--clearmodifiers', 'ctrl+grave']);
    await until('the window-only badge', async () => (await session.run(panelText)).includes('Window only'));
    assert.match(await session.run(panelText), /Key: Ctrl\+Backquote/);
    await shot('groups-en');
  });

  it('keeps every preset file through a refused rename and a failed save', async () => {
    await session.run(openMenu);
    await session.run(click('[role=menuitem]', 'Add New Preset'));
    await until('the name field', () => session.run(`return !!document.querySelector('[data-testid="preset-menu"] input');`));
    await xdotool(['type', 'Second']);
    await xdotool(['key', 'Return']);
    await until('"Second" saved', () => presetFiles().includes('Second.json'));
    const before = { first: presetText('Preset 01'), second: presetText('Second') };

    // Renaming "Second" onto "Preset 01": refused, both files as they were.
    await session.run(openMenu);
    await session.run(click('[data-testid="preset-item"][data-name="Second"] button[aria-label^="Rename"]'));
    await until('the rename field', () => session.run(`return !!document.querySelector('[data-testid="preset-menu"] input');`));
    await xdotool(['key', 'ctrl+a']);
    await xdotool(['type', 'Preset 01']);
    await xdotool(['key', 'Return']);
    await until('the refusal', async () => (await session.run(toastText)).includes("Preset 'Preset 01' already exists"));
    assert.deepEqual(presetFiles(), ['Preset 01.json', 'Second.json']);
    assert.equal(presetText('Preset 01'), before.first);
    assert.equal(presetText('Second'), before.second);

    // A save the native side refuses (a name with a path separator): the
    // panel says so and keeps its list and active preset.
    await session.run(openMenu);
    await session.run(click('[role=menuitem]', 'Add New Preset'));
    await until('the name field', () => session.run(`return !!document.querySelector('[data-testid="preset-menu"] input');`));
    await xdotool(['type', 'no/such']);
    await xdotool(['key', 'Return']);
    await until('the failed save', async () => (await session.run(toastText)).includes("Invalid preset name 'no/such'"));
    assert.deepEqual(presetFiles(), ['Preset 01.json', 'Second.json']);
    assert.equal(await session.run(`return document.querySelector('[data-testid="preset-trigger"]').textContent;`), 'Second');
    assert.equal(presetText('Second'), before.second);

    // Deleting the active preset loads the next one before saving resumes:
    // the deleted preset's groups are written nowhere.
    await session.run(click('[data-testid="group-card"] footer input[type=checkbox]'));
    await until('"Second" saved in batch mode', () => presetText('Second').includes('"batch":true'));
    const first = presetText('Preset 01');
    await session.run(openMenu);
    const deleteSecond = '[data-testid="preset-item"][data-name="Second"] [data-testid="preset-delete"]';
    await session.run(click(deleteSecond));
    await until('the delete armed', () => session.run(`return document.querySelector('${deleteSecond}')?.dataset.state === 'armed';`));
    await session.run(click(deleteSecond));
    await session.run(click('[role=alertdialog] button', 'Delete'));
    await until('"Preset 01" active', async () =>
      (await session.run(`return document.querySelector('[data-testid="preset-trigger"]').textContent;`)) === 'Preset 01');
    const batchBox = `return document.querySelector('[data-testid="group-card"] footer input[type=checkbox]').checked;`;
    assert.equal(await session.run(batchBox), false);
    // A change on "Preset 01" is saved after any save still due from before:
    // once it is on disk, nothing of the deleted preset was written.
    await session.run(click('[data-testid="group-card"] footer input[type=checkbox]'));
    await until('"Preset 01" saved in batch mode', () => presetText('Preset 01').includes('"batch":true'));
    assert.deepEqual(presetFiles(), ['Preset 01.json']);
    assert.equal(presetText('Preset 01').replace('"batch":true', '"batch":false'), first);

    await session.run(click('[data-testid="panel-lang"]'));
    await until('Chinese', async () => (await session.run(panelText)).includes('总开关'));
    await shot('groups-zh');
  });

  it('says Resolve is not running when the interpreter cannot reach it', async () => {
    fs.writeFileSync(statePath(), JSON.stringify({ resolve: false }));
    await session.run(click('button', '刷新'));
    await until('disconnected', async () => (await session.run(panelText)).includes('未连接'));
    assert.match(await session.run(panelText), /无法连接达芬奇/);
    await shot('disconnected-zh');
  });
});
