// The Hub in Chromium with the stand-in API server and a stand-in shell:
// server and built-in posts in their slots, the article and archive popouts,
// hostile content that must not run, a clip that plays, loops and seeks, and
// the empty and long-list states. Screenshots in English and Chinese.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { startApiServer } from '../../../tests/fakes/api-server/server.mjs';
import { defaultContentEntries } from '../../../tests/fakes/api-server/routes/content-fixtures.mjs';
import { nextFrames, screenshot, startHarness, waitFor } from './harness.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const root = resolve(here, '../../..');
const seedUsers = JSON.parse(readFileSync(join(root, 'tests/fakes/api-server/seed.json'), 'utf8')).users;

// Hostile note blocks: addresses that try to run script or leave the page,
// markup in texts, and nesting far past any real page.
const deep = (n) => (n === 0 ? [{ type: 'paragraph', text: 'bottom' }] : [{ type: 'columns', columns: [deep(n - 1)] }]);
const HOSTILE_BLOCKS = [
  { type: 'heading', level: 2, text: '<svg onload="window.__xss=1">' },
  { type: 'paragraph', text: '<img src=x onerror="window.__xss=2"><script>window.__xss=3</script>' },
  { type: 'link', href: 'javascript:window.__xss=4', text: 'script link' },
  { type: 'link', href: 'java\tscript:window.__xss=5', text: 'tab link' },
  { type: 'link', href: '\u0000javascript:window.__xss=6', text: 'nul link' },
  { type: 'link', href: '//evil.test/x', text: 'protocol-relative link' },
  { type: 'link', href: '/\\evil.test/x', text: 'backslash link' },
  { type: 'link', href: 'data:text/html,<script>window.__xss=7</script>', text: 'data link' },
  { type: 'link', href: 'https://example.com/ok', text: 'good link' },
  { type: 'image', src: 'javascript:window.__xss=8', caption: 'script image' },
  { type: 'image', src: 'x" onerror="window.__xss=9', caption: 'quote image' },
  { type: 'callout', tone: 'red" onmouseover="window.__xss=10', icon: '<b>', text: 'callout' },
  { type: 'table', headers: ['<i onclick=1>h</i>'], rows: [['<a href=javascript:1>c</a>']] },
  ...deep(200),
];

function contentSeed({ extra = [], entries } = {}) {
  const list = entries ?? defaultContentEntries();
  return { users: seedUsers, contentEntries: [...list, ...extra] };
}

function hostileEntry() {
  return {
    id: 'ce-x',
    slug: 'server-hostile-notes',
    title: 'Hostile notes',
    summary: 'Content that tries everything.',
    type: 'news',
    targetUrl: 'https://docs.kivo.test/hostile',
    isPublished: true,
    createdAt: new Date().toISOString(),
    blocks: HOSTILE_BLOCKS,
    blocksEn: HOSTILE_BLOCKS,
    placements: { 'hub card 4': { active: true } },
    showInOverview: true,
  };
}

// The clip server: a real H.264 clip with byte ranges, as the loopback
// server serves it; every request is logged.
async function serveClip(file) {
  const bytes = readFileSync(file);
  const requests = [];
  const server = createServer((req, res) => {
    const m = /^bytes=(\d+)-(\d*)$/.exec(req.headers.range ?? '');
    const headers = { 'content-type': 'video/mp4', 'accept-ranges': 'bytes' };
    if (!m) {
      requests.push({ range: null, status: 200 });
      res.writeHead(200, { ...headers, 'content-length': bytes.length }).end(bytes);
      return;
    }
    const first = Number(m[1]);
    const last = Math.min(m[2] ? Number(m[2]) : bytes.length - 1, bytes.length - 1);
    requests.push({ range: req.headers.range, status: 206 });
    res
      .writeHead(206, { ...headers, 'content-length': last - first + 1, 'content-range': `bytes ${first}-${last}/${bytes.length}` })
      .end(bytes.subarray(first, last + 1));
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { origin: `http://127.0.0.1:${server.address().port}`, requests, close: () => new Promise((ok) => server.close(ok)) };
}

const ids = (page, css) => page.$$eval(css, (els) => els.map((el) => el.getAttribute('data-story-id')));

describe('the Hub with server content', () => {
  let api;
  let h;
  let main;
  let clips;
  let work;

  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'kivo-hub-pages-'));
    execFileSync('bash', [join(root, 'tests/fakes/video-site/make-clip.sh'), join(work, 'clip.mp4')]);
    clips = await serveClip(join(work, 'clip.mp4'));
    api = await startApiServer({ seed: contentSeed({ extra: [hostileEntry()] }) });
    // The native side's answer: the clip server's address for a clip id.
    const prepare = ({ videoUrl }) => {
      if (!/BVhubclip/.test(videoUrl)) throw 'failed to resolve video';
      return `${clips.origin}/media/${/BV\w{10}/.exec(videoUrl)[0]}?token=t0k3n`;
    };
    h = await startHarness({ apiBaseUrl: api.origin, commands: (cmd, args) => (cmd === 'prepare_bilibili_video' ? prepare(args) : undefined) });
    main = await h.openMain();
    await main.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
  });
  after(async () => {
    await h?.stop();
    await api?.close();
    await clips?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('merges server posts ahead of the built-in ones and fills the slots', async () => {
    await main.waitForSelector('.hub-feature [data-story-id="server-grain-study"]');
    assert.deepEqual(await ids(main, '.hub-feature .hub-stage'), ['server-grain-study', 'server-night-city-clip', 'resolve-toolkit']);
    // The scheduled entry stays off the Hub; the hostile one fills card 4.
    assert.deepEqual(await ids(main, '.hub-grid .hub-story-card'), ['getting-started', 'server-grain-study', 'color-workflow-notes', 'server-hostile-notes']);
    const latest = await ids(main, '.hub-latest .hub-story-card');
    assert.equal(latest.length, 8); // the window is wider than 1,180 px
    assert.deepEqual(latest.slice(0, 4), ['server-grain-study', 'server-night-city-clip', 'server-support-folders', 'server-external-lut-pack']);
    assert.ok(!latest.includes('server-scheduled-release'));
    await screenshot(main, 'hub-en');
  });

  it('plays the clip of the current stage, loops it at its end cut and seeks', async () => {
    await main.getByRole('button', { name: 'Show Night city, graded in one pass' }).click();
    const video = main.locator('.hub-feature .hub-stage[data-current] video');
    await video.waitFor();
    assert.match(await video.getAttribute('src'), /\/media\/BVhubclip000\?token=t0k3n$/);
    await main.evaluate(() => {
      const v = document.querySelector('.hub-feature .hub-stage[data-current] video');
      window.__times = [];
      v.addEventListener('timeupdate', () => window.__times.push(v.currentTime));
    });
    // 6 s post, 6 s clip: cut at 4.8 s, back to the start, never the real end.
    await waitFor(() => main.evaluate(() => window.__times.some((t, i) => i > 0 && t < 1 && window.__times[i - 1] > 4.5)));
    const times = await main.evaluate(() => window.__times);
    assert.ok(Math.max(...times) < 5.5, `played past the cut: ${Math.max(...times)}`);
    assert.equal(await main.locator('.hub-feature .hub-stage[data-current] .hub-video').getAttribute('data-phase'), 'playing');
    assert.equal(await video.evaluate((v) => v.muted), true);

    await video.evaluate((v) => new Promise((ok) => {
      v.addEventListener('seeked', ok, { once: true });
      v.currentTime = 3;
    }));
    const after = await waitFor(() => video.evaluate((v) => (v.currentTime > 3.2 && !v.paused ? v.currentTime : 0)));
    assert.ok(after > 3.2);
    assert.ok(clips.requests.length > 0);
    await screenshot(main, 'hub-video-en');
  });

  it('keeps clicks and Space on the clip from opening the story', async () => {
    const before = h.shellOps('webview:create_webview_window').length;
    const stage = main.locator('.hub-feature .hub-stage[data-current]');
    await stage.locator('.hub-video-shroud').click();
    await stage.focus();
    const scroll = await main.evaluate(() => document.querySelector('.m10-surface-active .m10-scroll-area').scrollTop);
    await main.keyboard.press('Space');
    // Whatever the key set off has reached the shell, and a scroll it began would show.
    await h.messagesIn(main);
    await nextFrames(main);
    assert.equal(h.shellOps('webview:create_webview_window').length, before);
    assert.equal(await main.evaluate(() => document.querySelector('.m10-surface-active .m10-scroll-area').scrollTop), scroll);
    assert.equal(await stage.locator('video').evaluate((v) => v.paused), false);
    // Its title, over the clip in the cover style, opens it.
    assert.equal(await main.locator('.hub-feature').getAttribute('data-style'), 'cover');
    await stage.getByRole('heading', { name: 'Night city, graded in one pass' }).click({ timeout: 5000 });
    await waitFor(() => h.windows.has('kivo-popout-article'));
    const article = h.windows.get('kivo-popout-article');
    await article.getByRole('dialog', { name: 'Night city, graded in one pass hub article' }).waitFor();
    await article.getByRole('button', { name: 'Close article' }).click();
    await waitFor(() => !h.windows.has('kivo-popout-article'));
  });

  it('opens a story in the article popout with its English body from the posts store', async () => {
    await main.locator('.hub-grid .hub-story-card[data-story-id="server-grain-study"] h3').click();
    await waitFor(() => h.windows.has('kivo-popout-article'));
    const created = h.shellOps('webview:create_webview_window').at(-1).args;
    assert.equal(created.title, 'Grain study: matching 16 mm texture');
    const data = JSON.parse(new URL(created.url, 'http://x').searchParams.get('storyData'));
    assert.equal(data.id, 'server-grain-study');
    assert.equal('blocks' in data || 'blocksEn' in data, false);
    const article = h.windows.get('kivo-popout-article');
    await article.getByRole('dialog', { name: 'Grain study: matching 16 mm texture hub article' }).waitFor();
    await article.getByRole('heading', { name: 'Grain size and delivery resolution' }).waitFor();
    await waitFor(() => api.state.events.some((e) => e.body?.event === 'content_view' && e.body.postId === 'server-grain-study'));
    await screenshot(article, 'article-en');
  });

  it('runs nothing from hostile content and opens its links only outside', async () => {
    await main.locator('.hub-grid .hub-story-card[data-story-id="server-hostile-notes"] h3').click();
    const article = h.windows.get('kivo-popout-article');
    await article.getByRole('dialog', { name: 'Hostile notes hub article' }).waitFor();
    const body = article.locator('.note-renderer');
    await body.getByText('good link').waitFor();
    const report = await article.evaluate(() => {
      const r = document.querySelector('.note-renderer');
      const attrs = [...r.querySelectorAll('*')].flatMap((el) => [...el.attributes].map((a) => a.name));
      return {
        xss: window.__xss ?? null,
        scripts: r.querySelectorAll('script, svg, iframe, object, embed').length,
        handlers: attrs.filter((n) => n.startsWith('on')),
        links: [...r.querySelectorAll('a')].map((a) => [a.getAttribute('href'), a.target, a.rel]),
        images: [...r.querySelectorAll('img')].map((i) => i.getAttribute('src')),
        cut: r.textContent.includes('Content past this point was left out'),
      };
    });
    assert.deepEqual(report, {
      xss: null,
      scripts: 0,
      handlers: [],
      links: [['https://example.com/ok', '_blank', 'noopener noreferrer']],
      // A relative path stays a path on our origin: its quote cannot leave the attribute.
      images: ['x" onerror="window.__xss=9'],
      cut: true,
    });
    for (const text of ['script link', 'tab link', 'nul link', 'protocol-relative link', 'backslash link', 'data link']) {
      await body.getByText(text, { exact: true }).click();
    }
    const opens = () => h.shellOps('shell:open').map((m) => m.args.path);
    assert.deepEqual(opens(), []);
    const url = article.url();
    await body.getByText('good link').click();
    await waitFor(() => opens().length === 1);
    assert.deepEqual(opens(), ['https://example.com/ok']);
    assert.equal(article.url(), url);
    assert.equal(await article.evaluate(() => window.__xss ?? null), null);
  });

  it('finds posts in the archive popout and shows the Chinese texts after a language switch', async () => {
    await main.getByRole('button', { name: 'View archive' }).click();
    await waitFor(() => h.windows.has('kivo-popout-archive'));
    const archive = h.windows.get('kivo-popout-archive');
    await archive.getByRole('heading', { name: 'Archive' }).waitFor();
    const rows = () => archive.$$eval('aside button[data-story-id]', (els) => els.map((el) => el.dataset.storyId));
    await waitFor(async () => (await rows()).includes('server-grain-study'));
    await archive.getByRole('searchbox', { name: 'Search posts' }).fill('GRAIN');
    assert.deepEqual(await rows(), ['server-grain-study']);
    await archive.getByRole('searchbox', { name: 'Search posts' }).fill('no such post');
    await archive.getByText('No posts match “no such post”.').waitFor();
    await screenshot(archive, 'archive-no-match-en');
    await archive.getByRole('searchbox', { name: 'Search posts' }).fill('');
    await archive.locator('aside button[data-story-id="server-night-city-clip"]').click();
    await archive.locator('.hub-archive-reader video').waitFor();
    await screenshot(archive, 'archive-en');

    await main.evaluate(() => localStorage.setItem('kivo_lang', 'zh'));
    for (const page of [main, archive, h.windows.get('kivo-popout-article')]) {
      await page.evaluate(() => window.__KIVO__.dispatch('sync:lang-changed', 'zh'));
    }
    await archive.getByRole('heading', { name: '归档' }).waitFor();
    await screenshot(archive, 'archive-zh');
    await main.getByRole('region', { name: '最新笔记' }).waitFor();
    await main.evaluate(() => document.querySelector('.m10-surface-active .m10-scroll-area').scrollTo(0, 0));
    await screenshot(main, 'hub-zh');
    const article = h.windows.get('kivo-popout-article');
    await main.locator('.hub-grid .hub-story-card[data-story-id="server-grain-study"] h3').click();
    await article.getByRole('heading', { name: '颗粒大小与交付分辨率' }).waitFor();
    await screenshot(article, 'article-zh');
  });

  it('ran without a page error', () => {
    assert.deepEqual(h.pageErrors, []);
  });
});

describe('the Hub when the content service fails, is empty or is long', () => {
  it('keeps the built-in posts when the service fails', async () => {
    const api = await startApiServer({ seed: contentSeed() });
    api.state.inject('GET', '/api/v1/content-entries', { status: 503 });
    const h = await startHarness({ apiBaseUrl: api.origin });
    try {
      const main = await h.openMain();
      await main.waitForSelector('.hub-feature [data-story-id="resolve-toolkit"]');
      assert.equal(await main.locator('[data-story-id^="server-"]').count(), 0);
      // Nothing about the content service reaches the reader (other areas may speak).
      assert.equal(await main.getByRole('alert').filter({ hasText: /content/i }).count(), 0);
    } finally {
      await h.stop();
      await api.close();
    }
  });

  it('says there is nothing to read when no post is stored or served', async () => {
    const api = await startApiServer({ seed: contentSeed({ entries: [] }) });
    const h = await startHarness({ apiBaseUrl: api.origin });
    try {
      await h.addInitScript(() => {
        localStorage.setItem('kivo-content-posts', JSON.stringify({ state: { posts: [], clickCounts: {} }, version: 10 }));
      });
      const main = await h.openMain();
      await main.getByText('Nothing to read yet').waitFor();
      await main.waitForSelector('[data-testid="boot-overlay"]', { state: 'detached' });
      await screenshot(main, 'hub-empty-en');
    } finally {
      await h.stop();
      await api.close();
    }
  });

  it('shows at most nine latest posts in a narrow window, and the whole list in the archive', async () => {
    const many = Array.from({ length: 40 }, (_, i) => ({
      id: `ce-many-${i}`,
      slug: `server-long-${i}`,
      title: `Long list post ${i + 1}: a title long enough to wrap onto a second line in a card`,
      summary: 'One of forty posts.',
      type: i % 2 ? 'tutorial' : 'news',
      targetUrl: `https://docs.kivo.test/long-${i}`,
      isPublished: true,
      createdAt: new Date(Date.now() - i * 86400000).toISOString(),
      placements: {},
      showInOverview: true,
    }));
    const api = await startApiServer({ seed: contentSeed({ entries: many }) });
    const h = await startHarness({ apiBaseUrl: api.origin });
    try {
      const main = await h.openMain();
      await main.waitForSelector('.hub-latest [data-story-id="server-long-0"]');
      await main.setViewportSize({ width: 1100, height: 900 });
      await waitFor(async () => (await main.locator('.hub-latest .hub-story-card').count()) === 9);
      await main.getByRole('button', { name: 'View archive' }).click();
      await waitFor(() => h.windows.has('kivo-popout-archive'));
      const archive = h.windows.get('kivo-popout-archive');
      await archive.locator('aside button[data-story-id="server-long-39"]').waitFor();
      assert.equal(await archive.locator('aside button[data-story-id]').count(), 40 + 9);
      await screenshot(archive, 'archive-long-en');
      await main.evaluate(() => document.querySelector('.m10-surface-active .m10-scroll-area').scrollTo(0, 99999));
      await screenshot(main, 'hub-long-en');
    } finally {
      await h.stop();
      await api.close();
    }
  });
});
