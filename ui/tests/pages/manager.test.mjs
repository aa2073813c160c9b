// The Manager in Chromium with a stand-in shell over a small in-memory disk:
// the automatic scan lists the files, 401 of them page by 200, folders are
// made and renamed from the tree, items are starred and tagged, a batch
// disables, and the empty, error and Chinese screens.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { screenshot, startHarness, waitFor } from './harness.mjs';
import { manifest, R, ROOTS } from './managerFixtures.mjs';



/** A disk of files (path → size) with the folders above them. */
function fakeDisk(files) {
  const disk = { files: new Map(files), folders: new Set(), calls: [] };
  const addFolders = (p) => {
    for (let at = p.slice(0, p.lastIndexOf('/')); at.length > 1; at = at.slice(0, at.lastIndexOf('/'))) disk.folders.add(at);
  };
  for (const p of disk.files.keys()) addFolders(p);
  const under = (path) => (p) => p.startsWith(`${path}/`) && !p.slice(path.length + 1).includes('/');
  disk.commands = (cmd, args) => {
    switch (cmd) {
      case 'resolve_roots':
        return ROOTS;
      case 'read_directory': {
        if (!disk.folders.has(args.path)) throw new Error(`not found: ${args.path}`);
        const dirs = [...disk.folders].filter(under(args.path)).map((p) => ({ name: p.split('/').pop(), path: p, is_dir: true, is_symlink: false, size: 0 }));
        const plain = [...disk.files].filter(([p]) => under(args.path)(p)).map(([p, size]) => ({ name: p.split('/').pop(), path: p, is_dir: false, is_symlink: false, size }));
        return [...dirs, ...plain];
      }
      case 'folder_exists':
        return disk.folders.has(args.path);
      case 'path_exists':
        return disk.folders.has(args.path) || disk.files.has(args.path);
      case 'create_folder':
        disk.calls.push([cmd, args.path]);
        disk.folders.add(args.path);
        addFolders(args.path);
        return null;
      case 'rename_file': {
        disk.calls.push([cmd, args.source, args.dest]);
        const move = (p) => (p === args.source ? args.dest : p.startsWith(`${args.source}/`) ? args.dest + p.slice(args.source.length) : p);
        disk.files = new Map([...disk.files].map(([p, s]) => [move(p), s]));
        disk.folders = new Set([...disk.folders].map(move));
        addFolders(args.dest);
        return null;
      }
      case 'copy_package_files': {
        disk.calls.push([cmd, args.sourcePaths, args.targetPaths, args.overwrite]);
        let copied = 0;
        for (const [i, target] of args.targetPaths.entries()) {
          if (disk.files.has(target)) continue;
          disk.files.set(target, disk.files.get(args.sourcePaths[i]) ?? 1);
          addFolders(target);
          copied += 1;
        }
        return { copied, skipped: args.targetPaths.length - copied };
      }
      case 'open_folder':
      case 'reveal_files':
        disk.calls.push([cmd, args.path ?? args.paths]);
        return null;
      default:
        return undefined;
    }
  };
  return disk;
}


const managedRecord = (id, name, extra = {}) => ({
  pluginId: id,
  pluginName: name,
  pluginType: 'DCTL',
  version: '1.2.0',
  hostApp: 'davinci-resolve',
  installedAt: '2025-03-07T10:00:00.000Z',
  installRoot: `${R}/LUT/DCTL`,
  installFolder: `${R}/LUT/DCTL/kivotek/${name}`,
  kivoManagedFolder: `${R}/LUT/DCTL/kivotek/${name}`,
  installedFiles: [`${R}/LUT/DCTL/kivotek/${name}/${name}.dctl`],
  status: 'installed',
  installStrategy: 'copy-files',
  sourcePackage: 'catalog',
  ...extra,
});

async function openManager(h, lang = 'en') {
  const page = await h.openMain();
  await page.evaluate((l) => localStorage.setItem('kivo_lang', l), lang);
  await page.reload();
  await page.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
  await page.locator('[data-tab="installed"]').click();
  return page;
}


describe('the Manager in Chromium', () => {
  let h;
  let page;
  let disk;
  let preview = '';

  before(async () => {
    const files = [];
    for (let i = 0; i < 150; i++) files.push([`${R}/LUT/Look ${String(i).padStart(3, '0')}.cube`, 2048 + i]);
    for (let i = 0; i < 251; i++) files.push([`${R}/LUT/Film/Kodak/Stock ${String(i).padStart(3, '0')}.cube`, 1_500_000]);
    files.push([`${R}/LUT/DCTL/Grain.dctl`, 900], [`${R}/LUT/DCTL/Halation Pro with a very long file name for testing.dctl`, 1200]);
    files.push([`${R}/PowerGrades/Teal Orange.drx`, 40_000]);
    files.push([`${R}/kivotek/disabled/Old Contrast.dctl`, 500]);
    files.push([`${R}/LUT/DCTL/kivotek/Film Print/Film Print.dctl`, 3000]);
    disk = fakeDisk(files);
    h = await startHarness({
      commands: (cmd, args) => {
        if (cmd === 'save_drag_preview') {
          preview = args.dataUrl;
          return '/tmp/kivo/drag-preview.png';
        }
        return disk.commands(cmd, args);
      },
    });
    h.manifest.text = manifest([
      managedRecord('kivo-film-print', 'Film Print'),
      managedRecord('kivo-broken', 'Broken Glow', { status: 'failed', lastError: 'checksum mismatch', installedFiles: [] }),
    ]);
    // The kept catalogue knows Film Print at a newer version, in two languages.
    const catalog = { items: [{ slug: 'kivo-film-print', name: 'Film Print', type: 'DCTL', latestVersion: '1.3.0', languages: ['CN', 'EN'] }] };
    await h.addInitScript(`localStorage.setItem('kivo-http-cache:catalog', ${JSON.stringify(JSON.stringify({ etag: '', data: JSON.stringify(catalog), savedAt: Date.now() }))})`);
    page = await openManager(h);
  });
  after(async () => {
    await h?.stop();
  });

  it('scans once at start and pages 401 files by 200 under All Files', async () => {
    await page.locator('[data-pinned="all"]').click();
    await page.getByRole('navigation').locator('text=1/3').waitFor();
    assert.equal(await page.locator('[data-card]').count(), 200);
    assert.ok(await page.locator('[data-side-story] [role="button"]').isVisible(), 'the built-in Manager story is shown');
    assert.equal(await page.locator('[data-group-heading]').count(), 2, 'both groups start on page 1');
    await screenshot(page, 'manager-grid-en');
    await page.getByRole('button', { name: 'Page 3' }).click();
    const heading = page.locator('[data-group-heading]').first();
    assert.match(await heading.innerText(), /Files in subfolders\s+\d+\s+\(cont\.\)/);
    assert.ok((await page.locator('[data-card]').count()) > 0);
    await page.getByRole('button', { name: 'Previous page' }).click();
    await page.locator('text=2/3').waitFor();
    assert.equal(h.commandsSent('read_directory').filter((a) => a.path === ROOTS.lut).length >= 1, true);
  });

  it('switches to the list, keeps a reordered column layout and marks disabled rows', async () => {
    await page.getByRole('button', { name: 'Switch to list view' }).click();
    await page.locator('[data-list-header]').waitFor();
    const size = page.locator('[data-col-header="size"]');
    const name = page.locator('[data-col-header="name"]');
    await size.hover();
    await page.mouse.down();
    await name.hover();
    await page.mouse.up();
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('kivo-installed-col-layout')));
    assert.deepEqual(stored.columnOrder, ['type-capsule', 'size', 'name', 'tags', 'status', 'date']);
    await page.locator('[data-group="dctl"]').click();
    await page.locator('[data-row="Old Contrast"][data-disabled]').waitFor();
    await screenshot(page, 'manager-list-en');
  });

  it('makes, refuses and renames folders from the tree', async () => {
    await page.locator('[data-group="lut"]').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'New Folder' }).click();
    await page.getByPlaceholder('New folder name').fill('../escape');
    await page.keyboard.press('Enter');
    await page.getByRole('alert').filter({ hasText: 'cannot contain' }).waitFor();
    await page.locator('[data-group="lut"]').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'New Folder' }).click();
    await page.getByPlaceholder('New folder name').fill('Looks');
    await page.keyboard.press('Enter');
    await page.getByRole('alert').filter({ hasText: 'Created folder "Looks"' }).waitFor();
    assert.deepEqual(disk.calls.find((c) => c[0] === 'create_folder'), ['create_folder', `${R}/LUT/Looks`]);
    await page.locator('[data-folder="Looks"]').waitFor();

    await page.locator('[data-folder="Film"]').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Rename' }).click();
    await page.getByPlaceholder('Folder name').fill('Movies');
    await page.keyboard.press('Enter');
    await page.getByRole('alert').filter({ hasText: 'Renamed folder to "Movies"' }).waitFor();
    assert.deepEqual(disk.calls.find((c) => c[0] === 'rename_file'), ['rename_file', `${R}/LUT/Film`, `${R}/LUT/Movies`]);
    await page.locator('[data-folder="Movies"]').waitFor();
  });

  it('stars and tags an item; favourites list it and the chip highlights its row', async () => {
    await page.locator('[data-group="powergrade"]').click();
    const row = page.locator('[data-row="Teal Orange"]');
    await row.getByRole('button', { name: 'Add to favorites' }).click();
    await page.locator('[data-pinned="favorites"]').filter({ hasText: '1' }).waitFor();
    await row.getByRole('button', { name: 'Add tag' }).click();
    await page.getByRole('menuitem', { name: '+ New tag' }).click();
    await page.getByPlaceholder('Tag name...').fill('Warm');
    await page.keyboard.press('Enter');
    await row.locator('[data-tag-chip="Warm"]').click();
    await page.locator('[data-row="Teal Orange"][data-highlighted]').waitFor();
    await page.locator('[data-pinned="favorites"]').click();
    await page.locator('[data-row="Teal Orange"]').waitFor();
    const tags = await page.evaluate(() => JSON.parse(localStorage.getItem('kivo-plugin-manager-plugin-tags')));
    assert.equal(Object.values(tags)[0].length, 1);
    assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('favorite-storage')).state.favoriteIds), [`discovered:${R}/PowerGrades/Teal Orange.drx`]);
  });

  it('searches across nodes and shows the managed plugins and their errors', async () => {
    await page.getByPlaceholder('Search installed files').fill('glow');
    await page.locator('[data-row="Broken Glow"]').waitFor();
    assert.match(await page.locator('[data-row="Broken Glow"] [data-col="status"]').innerText(), /Error/);
    await page.getByRole('button', { name: 'Clear search' }).click();
    await page.locator('[data-pinned="kivo"]').click();
    await page.getByRole('button', { name: 'Switch to grid view' }).click();
    await page.locator('[data-card="Broken Glow"]').getByText('Attention').waitFor();
    const film = page.locator('[data-card="Film Print"]');
    await film.getByRole('button', { name: 'Update' }).waitFor();
    assert.equal(await film.locator('[data-version]').innerText(), 'v1.3.0');
    assert.equal(await film.getByRole('button', { name: 'Update' }).getAttribute('title'), 'Update from v1.2.0 to v1.3.0');
    await film.getByRole('button', { name: 'Install language for Film Print' }).waitFor();
    assert.equal(await page.locator('[data-card="Broken Glow"] [data-version]').count(), 0, 'no catalogue record, no version');
    await screenshot(page, 'manager-kivo-en');
  });

  it('installs files dropped from outside onto the content area and reports repeats as skipped', async () => {
    disk.files.set('/home/u/Downloads/Night Sky.cube', 4096);
    disk.folders.add('/home/u/Downloads');
    const box = await page.locator('[data-manager-content]').boundingBox();
    const position = { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
    const paths = ['/home/u/Downloads/Night Sky.cube'];
    await h.deliver('drag-drop', { type: 'enter', paths, position });
    await page.locator('[data-drop-overlay]').getByText('LUT').waitFor();
    await screenshot(page, 'manager-drop-en');
    await h.deliver('drag-drop', { type: 'drop', paths, position });
    await page.getByRole('alert').filter({ hasText: 'Copied Night Sky.cube into the Resolve folders' }).waitFor();
    assert.equal(await page.locator('[data-drop-overlay]').count(), 0);
    assert.deepEqual(disk.calls.find((c) => c[0] === 'copy_package_files'), ['copy_package_files', paths, [`${R}/LUT/Night Sky.cube`], false]);
    await page.getByPlaceholder('Search installed files').fill('night sky');
    await page.locator('[data-card="Night Sky"], [data-row="Night Sky"]').first().waitFor();
    await page.getByRole('button', { name: 'Clear search' }).click();
    // A drop soon after the last one is the same drop told twice; later ones,
    // on the page's clock, are new.
    await page.clock.install();
    await page.clock.fastForward(1000);
    await h.deliver('drag-drop', { type: 'drop', paths, position });
    await page.getByRole('alert').filter({ hasText: 'skipped 1' }).waitFor();
    await page.clock.fastForward(1000);
    await h.deliver('drag-drop', { type: 'drop', paths: ['/home/u/Downloads/photo.png'], position: { x: position.x, y: position.y } });
    await page.getByRole('alert').filter({ hasText: 'Unsupported format' }).waitFor();
  });

  it('drags a PowerGrade still out after a press and hold, never on a quick click', async () => {
    await page.locator('[data-group="powergrade"]').click();
    const box = await page.locator('[data-card="Teal Orange"] h3').boundingBox();
    const x = box.x + 5;
    const y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 20, y);
    await page.mouse.up();
    assert.equal(h.commandsSent('start_file_drag').length, 0, 'a move before the hold arms nothing');
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.locator('[data-card="Teal Orange"][data-armed]').waitFor();
    await page.mouse.move(x + 4, y);
    assert.equal(h.commandsSent('start_file_drag').length, 0, 'six pixels or less start nothing');
    await page.mouse.move(x + 20, y);
    await waitFor(() => h.commandsSent('start_file_drag').length === 1);
    await page.mouse.up();
    assert.deepEqual(h.commandsSent('start_file_drag')[0], { paths: [`${R}/PowerGrades/Teal Orange.drx`], icon: '/tmp/kivo/drag-preview.png' });
    // The picture is the card itself with its rounded corners cut out.
    const [corner, middle, width] = await page.evaluate(async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      const canvas = Object.assign(document.createElement('canvas'), { width: image.width, height: image.height });
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return [context.getImageData(0, 0, 1, 1).data[3], context.getImageData(image.width >> 1, image.height >> 1, 1, 1).data[3], image.width];
    }, preview);
    assert.deepEqual([corner, middle], [0, 255]);
    assert.equal(width, Math.round((await page.locator('[data-card="Teal Orange"]').boundingBox()).width));
  });

  it('moves a file dragged onto a sidebar folder', async () => {
    await page.locator('[data-group="lut"]').click();
    const card = page.locator('[data-card="Look 007"]');
    await card.dragTo(page.locator('[data-folder="Kodak"]'));
    await page.getByRole('alert').filter({ hasText: 'Moved file to "Kodak"' }).waitFor();
    assert.deepEqual(disk.calls.find((c) => c[0] === 'rename_file' && c[1].endsWith('Look 007.cube')), [
      'rename_file',
      `${R}/LUT/Look 007.cube`,
      `${R}/LUT/Movies/Kodak/Look 007.cube`,
    ]);
  });

  it('selects all in a folder and reveals them in one call; Clear leaves multi-select', async () => {
    await page.locator('[data-group="dctl"]').click();
    await page.locator('[data-card="Grain"]').click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Select several' }).click();
    await page.getByRole('button', { name: 'Select All' }).click();
    // Film Print's own file is its plugin's card, not a card of its own.
    await page.locator('text=☑ 3').waitFor();
    await page.getByRole('button', { name: 'Show in Files' }).click();
    await waitFor(() => disk.calls.some((c) => c[0] === 'reveal_files'));
    assert.equal(disk.calls.find((c) => c[0] === 'reveal_files')[1].length, 3);
    await screenshot(page, 'manager-batch-en');
    await page.getByRole('button', { name: 'Clear' }).click();
    await page.locator('[data-action-strip]').waitFor();
    assert.deepEqual(h.pageErrors, []);
  });

  it('batch-disables the selected plugins, leaving discovered files alone', async () => {
    await page.getByPlaceholder('Search installed files').fill('r');
    // The managed plugin's card (its version from the catalogue), not the file of the same name.
    const film = page.locator('[data-card="Film Print"]:has([data-version])');
    await film.click({ button: 'right' });
    await page.getByRole('menuitem', { name: 'Select several' }).click();
    await film.getByRole('checkbox').check();
    await page.locator('[data-card="Grain"]').getByRole('checkbox').check();
    await page.locator('text=☑ 2').waitFor();
    const before = disk.calls.filter((c) => c[0] === 'rename_file').length;
    await page.getByRole('button', { name: 'Disable', exact: true }).click();
    await page.locator('[data-card="Film Print"][data-disabled]:has([data-version])').waitFor();
    const moves = disk.calls.filter((c) => c[0] === 'rename_file').slice(before);
    assert.deepEqual(moves.map((c) => c[1]), [`${R}/LUT/DCTL/kivotek/Film Print`], 'the discovered Grain.dctl stays');
    assert.equal(await page.locator('[data-card="Grain"][data-disabled]').count(), 0);
    await page.getByRole('button', { name: 'Clear', exact: true }).click();
    await page.getByRole('button', { name: 'Clear search' }).click();
  });

  it('reads in Chinese', async () => {
    const zh = await openManager(h, 'zh');
    await zh.locator('[data-pinned="kivo"]').click();
    await zh.locator('[data-card="Film Print"]').getByRole('button', { name: '更新' }).waitFor();
    await screenshot(zh, 'manager-kivo-zh');
    await zh.locator('[data-pinned="all"]').click();
    await zh.getByText('本层文件').first().waitFor();
    await screenshot(zh, 'manager-grid-zh');
    await zh.getByRole('button', { name: '切换到列表视图' }).click();
    await zh.locator('[data-group="dctl"]').click();
    await zh.locator('[data-list-header]').getByText('名称').waitFor();
    await screenshot(zh, 'manager-list-zh');
  });
});

describe('the Manager\'s tree follows the installed plugins', () => {
  it('shows a plugin installed in another window without a refresh, and follows its disable and enable here', async () => {
    const disk = fakeDisk([[`${R}/LUT/Look.cube`, 100]]);
    const h = await startHarness({ commands: (cmd, args) => disk.commands(cmd, args) });
    h.manifest.text = manifest([]);
    try {
      const page = await openManager(h);
      await page.locator('[data-group="lut"]').waitFor();
      assert.equal(await page.locator('[data-group="dctl"]').count(), 0);

      // Another window installs a plugin of language files: they go straight
      // into the DCTL folder, which no scan has seen yet.
      const file = `${R}/LUT/DCTL/Grain Kit_cn.dctl`;
      disk.files.set(file, 700);
      disk.folders.add(`${R}/LUT/DCTL`);
      const grain = {
        ...managedRecord('grain-kit', 'Grain Kit'),
        installFolder: `${R}/LUT/DCTL`,
        kivoManagedFolder: `${R}/LUT/DCTL`,
        installFolders: [{ type: 'dctl', path: `${R}/LUT/DCTL` }],
        installedFiles: [file],
        installedLanguageFiles: { CN: [file] },
      };
      const written = JSON.parse(h.manifest.text);
      written.installations.push(grain);
      h.manifest.text = JSON.stringify(written);
      await page.evaluate(() => window.__KIVO__.dispatch('sync:install-changed', null));
      await page.locator('[data-group="dctl"]').waitFor();
      await page.locator('[data-folder="DCTL"]').waitFor();
      assert.equal(await page.locator('[data-group="lut"]').count(), 1, 'the scanned LUT files stay');
      // No node was chosen: the main area shows what was just installed, not "Select a directory".
      await page.locator('[data-pinned="kivo"][aria-pressed="true"]').waitFor();
      await page.locator('[data-card="Grain Kit"]').waitFor();
      assert.equal(await page.getByText('Select a directory').count(), 0);
      await screenshot(page, 'manager-tree-after-install-en');
      await page.evaluate(() => window.__KIVO__.dispatch('sync:lang-changed', 'zh'));
      await page.locator('html[lang="zh-CN"]').waitFor({ state: 'attached' });
      await screenshot(page, 'manager-tree-after-install-zh');
      await page.evaluate(() => window.__KIVO__.dispatch('sync:lang-changed', 'en'));
      await page.locator('html[lang="en"]').waitFor({ state: 'attached' });

      // Disabled here, its files leave the folder and the tree; enabled, they are back.
      const card = page.locator('[data-card="Grain Kit"]');
      await page.locator('[data-pinned="kivo"]').click();
      await card.click({ button: 'right' });
      await page.getByRole('menuitem', { name: 'Disable' }).click();
      await page.locator('[data-card="Grain Kit"][data-disabled]').waitFor();
      await page.locator('[data-group="dctl"]').waitFor({ state: 'detached' });
      await card.click({ button: 'right' });
      await page.getByRole('menuitem', { name: 'Enable' }).click();
      await page.locator('[data-card="Grain Kit"]:not([data-disabled])').waitFor();
      await page.locator('[data-folder="DCTL"]').waitFor();
    } finally {
      await h.stop();
    }
  });
});

describe('the Manager with a large manifest', () => {
  it('loads 15,000 plugins from the native store\'s reply object and pages their cards by 200', async () => {
    const names = Array.from({ length: 15000 }, (_, i) => `Pack ${String(i).padStart(5, '0')}`);
    const disk = fakeDisk(names.map((name) => [`${R}/LUT/DCTL/kivotek/${name}/${name}.dctl`, 100]));
    const content = manifest(names.map((name, i) => managedRecord(`pack-${i}`, name)));
    const h = await startHarness({
      commands: (cmd, args) => {
        if (cmd === 'read_manifest') return { content, recovered: false, revision: 'r1' };
        if (cmd === 'manifest_exists') return true;
        if (cmd === 'write_manifest') return 'r2';
        return disk.commands(cmd, args);
      },
    });
    try {
      const page = await openManager(h);
      await page.locator('[data-pinned="kivo"]').click();
      await page.getByRole('navigation').locator('text=1/75').waitFor();
      assert.equal(await page.locator('[data-card]').count(), 200);
      await page.getByRole('button', { name: 'Page 75' }).click();
      await page.locator('[data-card="Pack 14999"]').waitFor();
    } finally {
      await h.stop();
    }
  });
});

describe('the Manager\'s own states', () => {
  it('shows the empty view, the load failure with Reload, and Chinese texts', async () => {
    let fail = true;
    const disk = fakeDisk([]);
    const h = await startHarness({
      commands: (cmd, args) => {
        if (cmd === 'read_manifest') {
          if (fail) throw new Error('manifest.json: permission denied');
          return manifest([]);
        }
        if (cmd === 'manifest_exists') return true;
        return disk.commands(cmd, args);
      },
    });
    try {
      const page = await openManager(h);
      await page.locator('[data-manager-state="error"]').getByText('permission denied').waitFor();
      await screenshot(page, 'manager-error-en');
      fail = false;
      await page.getByRole('button', { name: 'Reload' }).click();
      await page.locator('[data-manager-state="empty"]').getByText('No plugins installed yet').waitFor();
      await screenshot(page, 'manager-empty-en');
      const zh = await openManager(h, 'zh');
      await zh.locator('[data-manager-state="empty"]').getByText('尚未安装任何插件').waitFor();
      await screenshot(zh, 'manager-empty-zh');
    } finally {
      await h.stop();
    }
  });
});
