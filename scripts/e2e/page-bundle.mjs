// Builds one of the page's modules as a script that a test runs inside the
// real program window (through WebDriver), so the test drives the page's
// own code against the real native commands. The module's exports land on
// window[globalName].
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const requireFromUi = createRequire(path.join(root, 'ui/package.json'));

// `minify` makes a script that a run starting the program many times parses faster.
export async function pageModuleScript(entry, globalName, { minify = false } = {}) {
  const { rolldown } = await import(pathToFileURL(requireFromUi.resolve('rolldown')).href);
  // The page's Vite settings (import.meta.env) are empty here: the shell hands the page its API origin.
  const bundle = await rolldown({
    input: path.resolve(root, entry),
    logLevel: 'silent',
    resolve: { alias: { '@': path.join(root, 'ui/src') } },
    transform: { define: { 'import.meta.env': '{}' } },
  });
  const { output } = await bundle.generate({ format: 'iife', name: globalName, minify });
  await bundle.close();
  return `${output[0].code}\nwindow.${globalName} = ${globalName};`;
}
