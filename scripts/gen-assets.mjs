// Embeds the UI's production build: every file Brotli-compressed, identical
// contents stored once, plus the hashes of index.html's inline scripts.
// Usage: node gen-assets.mjs <dist dir> <out dir>
import { createHash } from 'node:crypto';
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, relative, sep, extname, resolve } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const [dist, out] = process.argv.slice(2);
if (!dist || !out) {
  console.error('usage: gen-assets.mjs <dist> <out>');
  process.exit(2);
}

const MIME = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png', '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg', '.webp': 'image/webp', '.gif': 'image/gif', '.ico': 'image/x-icon',
  '.woff2': 'font/woff2', '.woff': 'font/woff', '.ttf': 'font/ttf', '.txt': 'text/plain',
  '.wasm': 'application/wasm', '.map': 'application/json',
};

function walk(dir) {
  return readdirSync(dir).flatMap((name) => {
    const p = join(dir, name);
    return statSync(p).isDirectory() ? walk(p) : [p];
  });
}

const files = walk(dist).filter((p) => !p.endsWith('.map')).sort();
if (!files.some((p) => relative(dist, p) === 'index.html')) {
  console.error(`gen-assets: ${dist}/index.html is missing; build the UI first`);
  process.exit(1);
}

const blocks = [];
const byDigest = new Map();
let offset = 0;
const rows = [];
for (const file of files) {
  const raw = readFileSync(file);
  const digest = createHash('sha256').update(raw).digest('hex');
  let block = byDigest.get(digest);
  if (!block) {
    const data = brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } });
    block = { offset, size: data.length, raw: raw.length };
    blocks.push(data);
    offset += data.length;
    byDigest.set(digest, block);
  }
  const key = '/' + relative(dist, file).split(sep).join('/');
  const mime = MIME[extname(file).toLowerCase()] ?? 'application/octet-stream';
  rows.push(`{${JSON.stringify(key)}, ${JSON.stringify(mime)}, ${block.offset}u, ${block.size}u, ${block.raw}u},`);
}

const html = readFileSync(join(dist, 'index.html'), 'utf8');
const hashes = [];
for (const m of html.matchAll(/<script\b(?![^>]*\bsrc\s*=)[^>]*>([\s\S]*?)<\/script>/gi)) {
  if (m[1].length === 0) continue;
  hashes.push(`'sha256-${createHash('sha256').update(m[1]).digest('base64')}'`);
}

mkdirSync(out, { recursive: true });
writeFileSync(join(out, 'assets.bin'), Buffer.concat(blocks));
writeFileSync(join(out, 'assets_index.inc'), rows.join('\n') + '\n');
writeFileSync(join(out, 'assets_hashes.inc'), hashes.map((h) => JSON.stringify(h) + ',').join('\n') + '\n');
writeFileSync(
  join(out, 'assets_blob.S'),
  [
    '.section .rodata',
    '.global kivo_assets_blob',
    '.global kivo_assets_blob_end',
    '.balign 16',
    'kivo_assets_blob:',
    `.incbin "${resolve(out, 'assets.bin')}"`,
    'kivo_assets_blob_end:',
    '.byte 0',
    '.section .note.GNU-stack,"",@progbits',
    '',
  ].join('\n'),
);
console.log(`gen-assets: ${rows.length} keys, ${blocks.length} stored blocks, ${offset} bytes`);
