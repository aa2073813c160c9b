// Real package archives for tests and the demo: a DCTL package with
// per-language folders, a LUT package and PowerGrade stills, with stored
// and deflate entries, built in memory with yazl.
import { createHash } from 'node:crypto';
import yazl from 'yazl';

export const sha256Hex = (buffer) => createHash('sha256').update(buffer).digest('hex');

/**
 * A zip archive of the given entries. Each entry: {name, data (string or
 * Buffer), stored (true: method 0, else deflate)}.
 */
export function makeZip(entries) {
  const zip = new yazl.ZipFile();
  for (const e of entries) {
    const data = Buffer.isBuffer(e.data) ? e.data : Buffer.from(String(e.data));
    zip.addBuffer(data, e.name, { compress: !e.stored, mtime: new Date(Date.UTC(2024, 0, 1)) });
  }
  zip.end();
  return new Promise((resolve, reject) => {
    const parts = [];
    zip.outputStream.on('data', (c) => parts.push(c));
    zip.outputStream.on('end', () => resolve(Buffer.concat(parts)));
    zip.outputStream.on('error', reject);
  });
}

const dctl = (name) => `// ${name}\n__DEVICE__ float3 transform(int p_Width, int p_Height, int p_X, int p_Y, float p_R, float p_G, float p_B)\n{\n    return make_float3(p_R, p_G, p_B);\n}\n`;
const cube = (title) => {
  const rows = [];
  for (let b = 0; b < 2; b++) for (let g = 0; g < 2; g++) for (let r = 0; r < 2; r++) rows.push(`${r}.000000 ${g}.000000 ${b}.000000`);
  return `TITLE "${title}"\nLUT_3D_SIZE 2\n${rows.join('\n')}\n`;
};
const drx = (name) => `<?xml version="1.0" encoding="UTF-8"?>\n<Still name="${name}"><Version>1</Version></Still>\n`;

/** The packages the stand-in serves, by package id: {fileName, entries}. */
export const PACKAGE_FIXTURES = {
  'pkg-film-look-dctl': {
    fileName: 'Film Look 1.2.zip',
    entries: [
      { name: 'EN/FilmLook.dctl', data: dctl('Film Look EN'), stored: true },
      { name: 'CN/FilmLook_cn.dctl', data: dctl('Film Look CN') },
      { name: 'readme.txt', data: 'Film Look: copy into the DCTL folder.\n' },
    ],
  },
  'pkg-teal-orange-lut': {
    fileName: 'teal-orange.kivopkg',
    entries: [
      { name: 'Teal Orange.cube', data: cube('Teal Orange') },
      { name: 'extra/Teal Orange Soft.cube', data: cube('Teal Orange Soft'), stored: true },
    ],
  },
  'pkg-night-stills': {
    fileName: 'night-stills.zip',
    entries: [
      { name: 'Night_1.1.1.drx', data: drx('Night 1') },
      { name: 'Night_1.1.1.dpx', data: Buffer.alloc(64, 7), stored: true },
      { name: 'scripts/helper.lua', data: 'print("not installed")\n' },
    ],
  },
};

/** Language files the stand-in serves, by file id: {fileName, data}. */
export const LANGUAGE_FILE_FIXTURES = {
  'lf-grain-cn': { fileName: 'Grain_CN.dctl', data: dctl('Grain CN') },
  'lf-grain-en': { fileName: 'Grain_EN.dctl', data: dctl('Grain EN') },
  'lf-grain-still': { fileName: 'Grain.drx', data: drx('Grain') },
};
