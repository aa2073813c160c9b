// Builds one of the page's modules as a script that a test runs inside the
// real program window (through WebDriver), so the test drives the page's
// own code against the real native commands. The module's exports land on
// window[globalName].
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const requireFromUi = createRequire(path.join(root, 'ui/package.json'));

// What Vite does for the page's modules that rolldown alone does not: a
// stylesheet import adds a style element, a "?raw" import gives the file's text.
const viteImports = {
  name: 'vite-imports',
  resolveId(source, importer) {
    if (!source.endsWith('?raw') || !importer) return null;
    return path.resolve(path.dirname(importer), source);
  },
  load(id) {
    if (id.endsWith('?raw')) return { code: `export default ${JSON.stringify(readFileSync(id.slice(0, -4), 'utf8'))};`, moduleType: 'js' };
    if (!id.endsWith('.css')) return null;
    const css = JSON.stringify(readFileSync(id, 'utf8'));
    return { code: `const s = document.createElement('style'); s.textContent = ${css}; document.head.append(s);`, moduleType: 'js' };
  },
};

// `minify` makes a script that a run starting the program many times parses faster;
// `production` takes the libraries' production builds, as the shipped page does.
export async function pageModuleScript(entry, globalName, { minify = false, production = false } = {}) {
  const { rolldown } = await import(pathToFileURL(requireFromUi.resolve('rolldown')).href);
  // The page's Vite settings (import.meta.env) are empty here: the shell hands the page its API origin.
  const bundle = await rolldown({
    input: path.resolve(root, entry),
    logLevel: 'silent',
    plugins: [viteImports],
    // Entries outside ui/ take the page's packages too.
    resolve: { alias: { '@': path.join(root, 'ui/src') }, modules: ['node_modules', path.join(root, 'ui/node_modules')] },
    transform: { define: { 'import.meta.env': '{}', ...(production ? { 'process.env.NODE_ENV': '"production"' } : {}) } },
  });
  const { output } = await bundle.generate({ format: 'iife', name: globalName, minify });
  await bundle.close();
  return `${output[0].code}\nwindow.${globalName} = ${globalName};`;
}
