// Copies the page's fonts from the @fontsource packages into public/fonts
// under the names the page asks for. Inter is one variable font for every
// weight, so its five names hold identical bytes (stored once when embedded).
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const mod = (p) => join(root, 'node_modules', p);
const out = join(root, 'public', 'fonts');
mkdirSync(out, { recursive: true });

const fonts = {};
for (const w of [300, 400, 500, 600, 700])
  fonts[`Inter-${w}.woff2`] = mod('@fontsource-variable/inter/files/inter-latin-wght-normal.woff2');
for (const w of [400, 600, 700, 800, 900])
  fonts[`Outfit-${w}.woff2`] = mod(`@fontsource/outfit/files/outfit-latin-${w}-normal.woff2`);
for (const w of [400, 600, 700])
  fonts[`Nunito-${w}.woff2`] = mod(`@fontsource/nunito/files/nunito-latin-${w}-normal.woff2`);
// The Chinese face, under the names the page asks for: the simplified-Chinese
// cut of a sans face published as one file per weight.
for (const w of [400, 600])
  fonts[`JiangChengYuanTi-${w}.woff2`] = mod(`@fontsource/noto-sans-sc/files/noto-sans-sc-chinese-simplified-${w}-normal.woff2`);
fonts['BowlbyOneSC-400.woff2'] = mod('@fontsource/bowlby-one-sc/files/bowlby-one-sc-latin-400-normal.woff2');

for (const [name, src] of Object.entries(fonts)) copyFileSync(src, join(out, name));
