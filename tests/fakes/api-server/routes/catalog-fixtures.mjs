// The demo catalogue: plugins built from the stand-in's real packages (DCTL
// shaders, .cube LUTs, PowerGrade stills, a script and per-language DCTL
// files), with pictures drawn here and the content blocks of a detail page.
import { crc32, deflateSync } from 'node:zlib';

/**
 * A small diagonal two-hue gradient as a base64 PNG address (the page takes
 * data pictures only as PNG, JPEG, WebP or GIF, and the window https pictures).
 */
function picture(hueA, hueB) {
  const width = 160;
  const height = 90;
  const rgb = (h, l) => {
    const k = (n) => (n + h / 30) % 12;
    const a = 0.6 * Math.min(l, 1 - l);
    return [0, 8, 4].map((n) => Math.round(255 * (l - a * Math.max(-1, Math.min(k(n) - 3, 9 - k(n), 1)))));
  };
  const [from, to] = [rgb(hueA, 0.38), rgb(hueB, 0.18)];
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const f = (x / width + y / height) / 2;
      for (let c = 0; c < 3; c++) rows[y * (width * 3 + 1) + 1 + x * 3 + c] = Math.round(from[c] + (to[c] - from[c]) * f);
    }
  }
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])));
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
  return `data:image/png;base64,${png.toString('base64')}`;
}

/** A script package the demo serves beside the install engine's fixtures. */
export const SCRIPT_PACKAGE = {
  id: 'pkg-timeline-notes-script',
  fileName: 'timeline-notes.zip',
  entries: [
    { name: 'Timeline Notes.lua', data: '-- Timeline Notes\nlocal resolve = Resolve()\nprint(resolve:GetProductName())\n' },
    { name: 'readme.txt', data: 'Timeline Notes: run from Workspace > Scripts.\n' },
  ],
};

const blocks = (slug, title) => [
  { id: `${slug}-h`, type: 'heading', data: { text: { EN: 'What it does', CN: '功能介绍' } } },
  {
    id: `${slug}-p`,
    type: 'paragraph',
    data: {
      html: {
        EN: `<p><strong>${title}</strong> installs in one click and is checked against its SHA-256 before a file is copied.</p><p>Read the <a href="https://docs.kivo.test/plugins/${slug}">install guide</a>.</p>`,
        CN: `<p><strong>${title}</strong> 一键安装，复制任何文件前都会校验 SHA-256。</p><p>阅读<a href="https://docs.kivo.test/plugins/${slug}">安装指南</a>。</p>`,
      },
    },
  },
  {
    id: `${slug}-cmp`,
    type: 'comparison',
    data: { beforeUrl: picture(210, 230), afterUrl: picture(20, 190), mode: 'slider', caption: { EN: 'Before and after', CN: '前后对比' } },
  },
  { id: `${slug}-img`, type: 'image', data: { url: picture(160, 260), caption: { EN: 'On a graded frame', CN: '调色后的画面' } } },
  {
    id: `${slug}-faq`,
    type: 'faq',
    data: {
      items: [
        { q: { EN: 'Where are the files put?', CN: '文件装在哪里？' }, a: { EN: 'In a folder of their own under the install root set in Settings.', CN: '装在设置中安装目录下的独立文件夹里。' } },
        { q: { EN: 'Can I remove it?', CN: '可以移除吗？' }, a: { EN: 'Yes: Remove moves the files to the trash.', CN: '可以：移除会把文件移到回收站。' } },
      ],
    },
  },
];

/**
 * One demo server record. `name` and `note` are [English, Chinese] (the
 * English also being the plain name and description; no Chinese, no
 * localised texts); `pkg` names a package of the downloads route (its size
 * and digest are filled in when served); `files` names language files.
 */
function plugin(slug, type, category, tags, latestVersion, [name, nameCn], [note, noteCn], more = {}) {
  return {
    slug,
    name,
    ...(nameCn && { nameLoc: { EN: name, CN: nameCn } }),
    type,
    category,
    tags,
    latestVersion,
    description: note,
    ...(noteCn && { descriptionLoc: { EN: note, CN: noteCn } }),
    ...more,
  };
}

/** The demo's server records, each with a drawn cover and a detail page. */
export const DEMO_PLUGINS = [
  plugin('film-look', 'DCTL', 'look', ['film', 'look'], '1.2.0', ['Film Look', '胶片质感'],
    ['A print-film response with gentle highlight roll-off.', '胶片印片响应，高光柔和过渡。'], {
      iconLetter: 'F',
      versionNotes: { EN: 'Softer shoulder; Chinese parameter names.', CN: '肩部更柔和；参数名称支持中文。' },
      languages: ['EN', 'CN'],
      pkg: 'pkg-film-look-dctl',
    }),
  plugin('teal-orange', 'LUT', 'look', ['lut', 'cinematic'], '2.0.1', ['Teal & Orange LUT', '青橙 LUT'],
    ['Two .cube looks: the classic split and a softer variant.', '两个 .cube 风格：经典青橙与柔和版本。'], { pkg: 'pkg-teal-orange-lut' }),
  plugin('night-stills', 'POWERGRADE', 'powergrade', ['powergrade', 'night'], '1.1.1', ['Night Stills', '夜景调色静帧'],
    ['PowerGrade stills for blue-hour and street-light night scenes.', '适用于蓝调时刻与街灯夜景的 PowerGrade 静帧。'], { pkg: 'pkg-night-stills' }),
  plugin('grain-kit', 'DCTL', 'texture', ['grain', 'texture'], '3.0.0', ['Grain Kit', '颗粒套件'],
    ['Film grain DCTL with separate Chinese and English controls.', '胶片颗粒 DCTL，中英文控件分别提供。'], {
      files: [
        { id: 'lf-grain-cn', language: 'CN', fileType: 'dctl' },
        { id: 'lf-grain-en', language: 'EN', fileType: 'dctl' },
      ],
    }),
  plugin('timeline-notes', 'SCRIPT', 'workflow', ['script', 'workflow'], '0.9.0', ['Timeline Notes', '时间线备注'],
    ['A script that lists the markers of the current timeline.', '列出当前时间线标记的脚本。'], { pkg: SCRIPT_PACKAGE.id }),
  plugin('legacy-halation', 'DCTL', 'look', ['deprecated', 'glow'], '0.4.0', ['Legacy Halation'],
    ['Kept for old projects; the listing has no package yet.']),
].map((p, i) => ({
  supportedHost: 'DAVINCI_RESOLVE',
  coverUrl: picture((i * 57) % 360, (i * 57 + 140) % 360),
  contentBlocks: blocks(p.slug, p.name),
  ...p,
}));
