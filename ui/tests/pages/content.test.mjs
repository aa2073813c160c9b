// The admin content panel in Chromium against the stand-in API server: an
// administrator writes a post with rich text, a body image and a video,
// previews and publishes it, and the Hub of a second page shows it; the two
// Notion imports and the Notion preview fill a body; closing without saving
// puts the post back and deletes the session's uploads.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { startApiServer } from '../../../tests/fakes/api-server/server.mjs';
import { defaultContentEntries } from '../../../tests/fakes/api-server/routes/content-fixtures.mjs';
import { apiSession, screenshot, startHarness, waitFor } from './harness.mjs';


// A 1 x 1 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
const NOTION_GUIDE = 'https://www.notion.so/kivo/Print-film-1a2b3c4d5e6f708192a3b4c5d6e7f801';
const NOTION_WARNINGS = 'https://www.notion.so/kivo/Release-notes-2b3c4d5e6f708192a3b4c5d6e7f80912';
const EXPORT_HTML = readFileSync(new URL('../../src/domain/content/demo/film-look-creator.html', import.meta.url), 'utf8');

describe('admin content in Chromium', () => {
  const keyring = { record: null };
  let api;
  let h;
  let admin;

  async function openAdmin(page, lang) {
    await page.goto(`${h.origin}/index.html?window=admin`);
    await page.evaluate((l) => localStorage.setItem('kivo_lang', l), lang);
    await page.reload();
    await page.getByTestId('content-panel').waitFor();
  }

  const toast = (text) => admin.locator('[data-toast-type]').filter({ hasText: text }).first().waitFor();
  const editorDialog = () => admin.getByRole('dialog').filter({ has: admin.getByTestId('content-editor') });
  const row = (id) => admin.locator(`[data-testid="content-row"][data-post-id="${id}"]`);

  before(async () => {
    const seed = JSON.parse(readFileSync(new URL('../../../tests/fakes/api-server/seed.json', import.meta.url), 'utf8'));
    // A saved post whose body is read from a Notion page.
    const fromNotion = {
      id: 'ce-notion', slug: 'server-notion-print-film', title: 'Print film, from Notion', summary: 'Read from a Notion page.', type: 'guide',
      targetUrl: NOTION_GUIDE, isPublished: true, createdAt: new Date().toISOString(), placements: {}, showInOverview: true,
    };
    api = await startApiServer({ seed: { ...seed, contentEntries: [...defaultContentEntries(), fromNotion] } });
    h = await startHarness({ apiBaseUrl: api.origin, commands: (cmd) => (cmd === 'load_auth_token' ? keyring.record : undefined) });
    keyring.record = await apiSession(api.origin, 'admin@kivo.test', 'admin-pass-1');
    admin = await h.openMain();
    await openAdmin(admin, 'en');
  });

  after(async () => {
    await h?.stop();
    await api?.close();
  });

  it('writes, previews and publishes a post with rich text, an image and a video that the Hub shows', async () => {
    await admin.getByTestId('content-row').first().waitFor();
    await screenshot(admin, 'admin-content-en');
    await admin.getByRole('button', { name: 'New post' }).click();
    const editor = editorDialog();
    await editor.waitFor();
    // Typed key by key, as the id follows the title.
    await editor.getByLabel('Title').pressSequentially('Film Look: 2.0 Guide');
    await editor.getByLabel('Kicker (in English)').fill('Guide');
    await editor.getByLabel('Summary (card text)').fill('A film look in three nodes.');

    await editor.getByRole('tab', { name: 'Local editing' }).click();
    const zh = editor.locator('[data-testid="note-editor"][aria-label="Chinese body"]');
    await zh.locator('.ProseMirror').click();
    await zh.getByRole('button', { name: 'Heading 2' }).click();
    await admin.keyboard.type('准备工作');
    await admin.keyboard.press('Enter');
    await admin.keyboard.type('先校正，再加风格。');
    // A link must start with http(s)://; an upper-case scheme is fine.
    await admin.keyboard.press('Enter');
    await admin.keyboard.type('Read more');
    await admin.keyboard.press('Shift+Home');
    await zh.getByRole('button', { name: 'Link', exact: true }).click();
    await zh.getByTestId('link-bar').getByRole('textbox').fill('example.com');
    await zh.getByTestId('link-bar').getByRole('textbox').press('Enter');
    await toast('A link must start with http(s)://');
    await zh.getByTestId('link-bar').getByRole('textbox').fill('HTTPS://example.com/more');
    await zh.getByTestId('link-bar').getByRole('textbox').press('Enter');
    await zh.locator('.ProseMirror a[href="HTTPS://example.com/more"][rel="noopener noreferrer"]').waitFor();
    await zh.locator('.ProseMirror:focus').waitFor();
    await admin.keyboard.press('End');
    await admin.keyboard.press('Enter');
    await zh.getByTestId('rich-image-input').setInputFiles({ name: 'nodes.png', mimeType: 'image/png', buffer: PNG });
    await toast('Image uploaded to the server; it takes effect when the post is saved');
    await zh.locator('img[src*="/api/v1/uploads/images/"]').waitFor();
    await editor.getByTestId('blocks-count-zh').getByText('Blocks: 4').waitFor();

    await editor.getByRole('tab', { name: 'Video' }).click();
    await editor.getByLabel('Video URL').fill('BVabcdefgh');
    await editor.getByRole('button', { name: 'Confirm' }).click();
    await toast('Not a valid link (a Bilibili link is needed)');
    await editor.getByLabel('Video URL').fill('https://www.bilibili.com/video/BVhubclip0001');
    await editor.getByRole('button', { name: 'Confirm' }).click();
    await toast('Read: Video BVhubclip000 (about 0 min)');
    await editor.getByRole('button', { name: 'Set up' }).click();
    const videoWindow = admin.getByRole('dialog', { name: 'Video display window' });
    await videoWindow.getByRole('button', { name: '2.35:1 cinema' }).click();
    await videoWindow.getByRole('button', { name: 'Save window' }).click();
    await toast('Display window saved');
    await videoWindow.getByRole('button', { name: 'Close video window' }).first().click();
    await videoWindow.waitFor({ state: 'detached' });

    await editor.getByRole('button', { name: /Hub main feature/ }).click();
    await editor.getByText('Placements on: 1').waitFor();
    assert.equal(await editor.getAttribute('data-dirty'), null);
    assert.equal(await editor.getByTestId('content-editor').getAttribute('data-dirty'), 'true');

    await editor.getByRole('switch', { name: 'Floating preview' }).click();
    const preview = admin.getByTestId('floating-preview');
    await preview.locator('.hub-feature').getByText('Film Look: 2.0 Guide').waitFor();
    await screenshot(admin, 'admin-content-preview-hub-en');
    // The Market's own story rail, inert; this post holds no Market slot, which the preview says.
    await preview.getByRole('tab', { name: 'Market' }).click();
    await preview.getByTestId('market-rail').waitFor();
    await preview.getByText('This post has no Market side bar placement turned on').waitFor();
    assert.equal(await preview.locator('[inert] [data-testid="market-rail"]').count(), 1);
    await screenshot(admin, 'admin-content-preview-market-en');
    await preview.getByRole('tab', { name: 'Article' }).click();
    await preview.getByText('先校正，再加风格。').waitFor();
    await screenshot(admin, 'admin-content-preview-en');
    await preview.getByRole('button', { name: 'Close preview' }).click();

    await editor.getByRole('button', { name: 'Publish', exact: true }).click();
    await toast('Published to the server');
    // The editor takes its new baseline once the save returns, just after the toast.
    await editor.locator('[data-testid="content-editor"][data-dirty="false"]').waitFor();

    // On the server, under the title's slug, with the body and the video.
    const entries = (await (await fetch(`${api.origin}/api/v1/content-entries`)).json()).items;
    const entry = entries.find((e) => e.slug === 'film-look-2-0-guide');
    assert.ok(entry?.isPublished);
    assert.equal(entry.videoUrl, 'https://www.bilibili.com/video/BVhubclip0001');
    assert.deepEqual(entry.blocks.map((b) => b.type), ['heading', 'paragraph', 'link', 'image']);
    assert.equal(entry.blocks[2].href, 'HTTPS://example.com/more');
    assert.equal(JSON.parse(entry.videoAspect).preset, '2.35:1');

    await editor.getByRole('button', { name: 'Close the content editor' }).click();
    await row('film-look-2-0-guide').getByText('Published').waitFor();

    const hub = await h.openMain();
    await hub.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
    await hub.locator('.hub-feature [data-story-id="film-look-2-0-guide"]').first().waitFor();
    await hub.close();
  });

  it('imports a page from its address and from a pasted export', async () => {
    await admin.getByRole('button', { name: 'New post' }).click();
    const editor = editorDialog();
    await editor.getByLabel('Title').fill('Imported page');
    await editor.getByRole('tab', { name: 'Local editing' }).click();
    const zh = editor.locator('[data-testid="note-editor"][aria-label="Chinese body"]');

    await zh.getByRole('button', { name: 'Import from a Notion URL' }).click();
    const urlDialog = admin.getByRole('dialog', { name: 'Import from Notion' });
    await urlDialog.getByRole('button', { name: 'Convert' }).click();
    await urlDialog.getByText('Paste the Notion page URL first').waitFor();
    await urlDialog.getByLabel('Notion URL').fill('https://www.notion.so/ffffffffffffffffffffffffffffffff');
    await urlDialog.getByLabel('Notion URL').press('Enter');
    await urlDialog.getByText('Notion page not found, or not shared with the integration').waitFor();
    await urlDialog.getByLabel('Notion URL').fill(NOTION_GUIDE);
    await urlDialog.getByRole('button', { name: 'Convert' }).click();
    await urlDialog.getByText('Converted: 8 blocks · images stored locally: 1').waitFor();
    await urlDialog.getByRole('button', { name: 'Import into the editor (8 blocks)' }).click();
    await toast('8 blocks imported — they take effect when saved');
    await editor.getByTestId('blocks-count-zh').getByText('Blocks: 8').waitFor();
    await screenshot(admin, 'admin-content-editor-en');

    const en = editor.locator('[data-testid="note-editor"][aria-label="English body"]');
    await en.getByRole('button', { name: 'Import Notion HTML' }).click();
    const htmlDialog = admin.getByRole('dialog', { name: 'Import Notion HTML' });
    await htmlDialog.getByRole('button', { name: 'Import', exact: true }).click();
    await htmlDialog.getByText('Paste the Notion HTML export first').waitFor();
    await htmlDialog.getByLabel('Notion HTML').fill('<html><body><div class="page-body"><p> </p></div></body></html>');
    await htmlDialog.getByRole('button', { name: 'Import', exact: true }).click();
    await htmlDialog.getByText('No body blocks found; check that this is HTML exported from Notion').waitFor();
    await htmlDialog.getByLabel('Notion HTML').fill(EXPORT_HTML);
    await htmlDialog.getByRole('button', { name: 'Import', exact: true }).click();
    await toast('(images with relative paths, to upload again: 1)');
    await en.locator('[data-callout][data-tone="yellow"]').waitFor();
    await en.locator('img[src="film-look-creator/film-look-creator-screenshot.png"]').waitFor({ state: 'attached' });

    // The Notion source converts on the server and shows the warnings.
    await editor.getByRole('tab', { name: 'Notion URL' }).click();
    await editor.getByText('Paste a Notion page URL to preview its content here.').waitFor();
    await editor.getByLabel('Notion URL', { exact: true }).fill(NOTION_WARNINGS);
    const notion = editor.getByTestId('notion-preview');
    await notion.getByText('Images that failed to download: 1 (their original URLs are kept)').waitFor();
    await notion.getByText('⚠ code: Code blocks are shown as paragraphs').waitFor();
    await notion.getByRole('button', { name: 'Convert to local' }).click();
    await toast('4 blocks converted; switched to local editing');
    await editor.getByTestId('blocks-count-zh').getByText('Blocks: 4').waitFor();
  });

  it('closing with changes asks, puts the post back and deletes the uploads of the session', async () => {
    const editor = editorDialog();
    await editor.getByRole('tab', { name: 'Cover image' }).click();
    await editor.getByLabel('Upload cover').setInputFiles({ name: 'cover.png', mimeType: 'image/png', buffer: PNG });
    await toast('Cover uploaded to the server; it takes effect when the post is saved');
    const cover = await editor.locator('img[src*="/api/v1/uploads/images/"]').first().getAttribute('src');
    assert.equal((await fetch(cover)).status, 200);
    await editor.getByRole('button', { name: 'Close the content editor' }).click();
    const ask = admin.getByRole('alertdialog');
    await ask.getByText('You have unsaved changes. Leave anyway?').waitFor();
    await ask.getByRole('button', { name: 'Leave' }).click();
    await editor.waitFor({ state: 'detached' });
    // A new post left is removed whole: it was blank when the window opened.
    await row('imported-page').waitFor({ state: 'detached' });
    assert.equal(await admin.locator('[data-post-id^="draft-content-"]').count(), 0);
    // The uploads are deleted in the background after the window closes.
    await waitFor(async () => (await fetch(cover)).status === 404);

    // An untouched new post is gone on close.
    const before = await admin.getByTestId('content-row').count();
    await admin.getByRole('button', { name: 'New post' }).click();
    await editorDialog().getByRole('button', { name: 'Close the content editor' }).click();
    assert.equal(await admin.getByTestId('content-row').count(), before);
  });

  it('opens a post whose body comes from Notion and closes it without a question', async () => {
    await row('server-notion-print-film').getByRole('button', { name: 'Edit' }).click();
    const editor = editorDialog();
    await editor.getByTestId('notion-preview').getByText('Print film emulation, step by step').waitFor();
    await editor.getByRole('button', { name: 'Close the content editor' }).click();
    await editor.waitFor({ state: 'detached' });
    assert.equal(await admin.getByRole('alertdialog').count(), 0);
  });

  it('saves a crop from its window, which counts as saved for the editor', async () => {
    await row('server-grain-study').getByRole('button', { name: 'Edit' }).click();
    const editor = editorDialog();
    await editor.getByRole('tab', { name: 'Cover image', selected: true }).waitFor();
    await editor.getByRole('button', { name: 'Crop' }).click();
    const crop = admin.getByRole('dialog', { name: 'Crop cover image' });
    await crop.getByLabel('Focal X').fill('20');
    await crop.getByLabel('Zoom').fill('1.5');
    await crop.getByRole('button', { name: 'Save crop' }).click();
    await toast('Crop saved');
    await editor.getByRole('button', { name: 'Close the content editor' }).click();
    await editor.waitFor({ state: 'detached' });
    const style = await row('server-grain-study').locator('img').getAttribute('style');
    assert.match(style, /object-position: 20% 40%/);
    assert.match(style, /scale\(1\.5\)/);
  });

  it('takes a published post offline: placements cleared, kept as archived', async () => {
    await row('film-look-2-0-guide').getByRole('button', { name: 'Delete Film Look: 2.0 Guide' }).click();
    await admin.getByRole('alertdialog').getByRole('button', { name: 'Take offline' }).click();
    await row('film-look-2-0-guide').getByText('Offline').waitFor();
    assert.equal(await row('film-look-2-0-guide').getByText('Hub main feature').count(), 0);
    await admin.getByLabel('Status filter').selectOption('archived');
    assert.equal(await admin.getByTestId('content-row').count(), 1);
    await admin.getByLabel('Search').fill('no such post');
    await admin.getByText('No matching posts').waitFor();
    await admin.getByLabel('Search').fill('');
    await admin.getByLabel('Status filter').selectOption('all');

    // Deleted for good: gone from the list and from the server.
    await row('film-look-2-0-guide').getByRole('button', { name: 'Delete Film Look: 2.0 Guide' }).click();
    await admin.getByRole('alertdialog').getByRole('button', { name: 'Delete for good' }).click();
    await toast('Deleted for good');
    await row('film-look-2-0-guide').waitFor({ state: 'detached' });
    const login = await apiSession(api.origin, 'admin@kivo.test', 'admin-pass-1');
    const all = await (await fetch(`${api.origin}/api/v1/admin/content-entries`, { headers: { authorization: `Bearer ${login.token}` } })).json();
    assert.equal(all.items.some((e) => e.slug === 'film-look-2-0-guide'), false);
  });

  it("edits a plugin's content blocks, reordered by dragging, that its detail view shows", async () => {
    await admin.getByRole('button', { name: 'Plugins', exact: true }).click();
    await admin.getByTestId('admin-plugin-row').filter({ hasText: 'Film Look' }).getByRole('button', { name: 'Edit' }).click();
    const editor = admin.getByRole('dialog', { name: 'Plugin editor' });
    const blocks = editor.getByTestId('content-block');
    await blocks.nth(4).waitFor();
    const summaries = () => editor.getByTestId('block-summary').allTextContents();
    assert.deepEqual((await summaries()).slice(0, 2), ['功能介绍', 'Film Look 一键安装，复制任何文件前都会校验 SHA-256。 阅读 安装指南 。']);

    // Only the Chinese text written: the English one is missing.
    await editor.getByRole('button', { name: 'Heading', exact: true }).click();
    await editor.getByPlaceholder('Section heading').fill('颗粒与光晕');
    await blocks.nth(5).getByText('Missing: EN').waitFor();

    await editor.getByRole('button', { name: 'Paragraph', exact: true }).click();
    await editor.getByTestId('rich-text-field').locator('.ProseMirror').click();
    await admin.keyboard.type('颗粒放在最后一个节点。');
    await blocks.nth(6).getByTestId('block-summary').getByText('颗粒放在最后一个节点。').waitFor();
    await editor.getByRole('button', { name: 'Edit block' }).nth(6).click();

    // Drag the paragraph by its grip over the first block.
    const grip = await blocks.nth(6).getByTestId('block-grip').boundingBox();
    const first = await blocks.nth(0).boundingBox();
    await admin.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2);
    await admin.mouse.down();
    await admin.mouse.move(first.x + 40, first.y + first.height / 2, { steps: 12 });
    await admin.mouse.up();
    assert.deepEqual((await summaries()).slice(0, 2), ['颗粒放在最后一个节点。', '功能介绍']);
    await screenshot(admin, 'admin-plugin-blocks-en');

    await editor.getByRole('button', { name: 'Save changes' }).click();
    await editor.getByText(/updated\./).waitFor();
    await editor.getByRole('button', { name: 'Cancel' }).click();

    const plugins = (await (await fetch(`${api.origin}/api/v1/plugins`)).json()).items;
    const record = plugins.find((p) => p.slug === 'film-look');
    assert.equal(record.contentBlocks[0].data.html.CN, '<p>颗粒放在最后一个节点。</p>');
    const detail = await h.openMain('?window=plugin-detail&plugin=film-look');
    await detail.getByText('颗粒放在最后一个节点。').waitFor();
    const order = await detail.evaluate(() => {
      const text = document.body.innerText;
      return [text.indexOf('颗粒放在最后一个节点。'), text.indexOf('What it does')];
    });
    assert.ok(order[0] >= 0 && order[0] < order[1], `the dragged paragraph comes first: ${order}`);
    await detail.close();
    await admin.getByRole('button', { name: 'Content', exact: true }).click();
  });

  it('gives a title the room its row has in a 1024-pixel window, in both languages', async () => {
    await admin.setViewportSize({ width: 1024, height: 700 });
    for (const lang of ['en', 'zh']) {
      await openAdmin(admin, lang);
      const title = admin.getByTestId('content-row').first().locator('p').first();
      await title.waitFor();
      // Every title fits in its row: whole, or over two lines at most.
      const cut = await admin.getByTestId('content-row').evaluateAll((rows) =>
        rows.map((r) => r.querySelector('p')).filter((p) => p.scrollHeight > p.clientHeight + 1).map((p) => p.textContent));
      assert.deepEqual(cut, []);
      const { width } = await title.boundingBox();
      assert.ok(width > 250, `title column ${width}px wide`);
      await screenshot(admin, `admin-content-1024-${lang}`);
    }
    await admin.setViewportSize({ width: 1219, height: 950 });
    await openAdmin(admin, 'en');
  });

  it('reads in Chinese', async () => {
    await openAdmin(admin, 'zh');
    await admin.getByTestId('content-row').first().waitFor();
    await screenshot(admin, 'admin-content-zh');
    await row('server-grain-study').getByRole('button', { name: '编辑' }).click();
    await editorDialog().getByText('基础信息').waitFor();
    await screenshot(admin, 'admin-content-editor-zh');
    await editorDialog().getByRole('switch', { name: '浮窗预览' }).click();
    const preview = admin.getByTestId('floating-preview');
    await preview.getByRole('tab', { name: 'Market' }).click();
    await preview.getByTestId('market-rail').waitFor();
    await screenshot(admin, 'admin-content-preview-market-zh');
    assert.deepEqual(h.pageErrors, []);
  });
});
