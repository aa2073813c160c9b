// Runs the UI unit tests (Vitest) so that every test file runs on a busy
// machine, and names each one that still did not.
//
// Vitest gives a worker process a fixed minute to start, and its one main
// process serves every worker's modules; at several times the cores' load
// a full pool of workers can miss that minute and their files never run.
// So the pool is smaller the busier the machine is, and the files whose
// worker did not start run once more in a fresh Vitest with one worker.
// A file that ran in neither is a failed case in ui-unit-not-run.xml.
//
// Usage: node scripts/ui-unit.mjs <results folder>   (from anywhere)
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { availableParallelism, loadavg } from 'node:os';
import { join, relative } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const uiDir = fileURLToPath(new URL('../ui/', import.meta.url));

// Workers for a machine with `cores` cores at a 1-minute load of `load`:
// Vitest's own count (a core each, one kept free) on a free machine, and
// that count times the share of a core a process gets when loaded, but
// never fewer than two (where there are cores for two).
export function workerCount({ cores, load }) {
  const free = Math.max(1, cores - 1);
  const share = cores / Math.max(cores, load);
  return Math.min(free, Math.max(2, Math.round(free * share)));
}

// The files of `planned` that have no test module in `ran` (both absolute paths).
export function filesNotRun(planned, ran) {
  const seen = new Set(ran);
  return planned.filter((file) => !seen.has(file));
}

// When every unhandled error of a run stands for one file whose worker did not
// start (each such file leaves exactly one error), running those files again
// accounts for all of them; any error beyond that count is the tests' own.
export function onlyStartFailures({ errors, notRun }) {
  return notRun.length > 0 && errors === notRun.length;
}

const escapeXml = (text) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

// A JUnit report with one failed case per file that never ran.
export function notRunReport(files) {
  const cases = files
    .map(
      (file) =>
        `<testcase classname="${escapeXml(file)}" name="test file">` +
        `<failure message="did not run: its worker did not start, twice"/></testcase>`,
    )
    .join('');
  return `<testsuite name="ui-unit-not-run" tests="${files.length}" failures="${files.length}">${cases}</testsuite>\n`;
}

async function loadVitest() {
  const require = createRequire(join(uiDir, 'package.json'));
  const load = (name) => import(pathToFileURL(require.resolve(name)).href);
  const { createVitest, DefaultReporter } = await load('vitest/node');
  // The default reporter, except that a run whose only unhandled errors are
  // workers that did not start lists those files plainly: they run again, and
  // the closing line reads a run's unhandled-error banner as a failure.
  class StartAwareReporter extends DefaultReporter {
    onTestRunStart(specifications) {
      this.planned = specifications.map((s) => s.moduleId);
      super.onTestRunStart(specifications);
    }
    onTestRunEnd(testModules, unhandledErrors, reason) {
      const notRun = filesNotRun(this.planned ?? [], testModules.map((m) => m.moduleId));
      const quiet = onlyStartFailures({ errors: unhandledErrors.length, notRun });
      super.onTestRunEnd(testModules, quiet ? [] : unhandledErrors, reason);
      if (quiet) {
        this.ctx.logger.log(`\nworkers did not start for ${notRun.length} file(s):`);
        for (const file of notRun) this.ctx.logger.log(`  ${relative(uiDir, file)}`);
      }
    }
  }
  return { createVitest, StartAwareReporter };
}

// One Vitest run over `files` (paths under ui/; all when null); its JUnit
// report goes to `report`. Answers the files that did not run and whether the
// rest passed.
async function runPass({ createVitest, StartAwareReporter }, { files, workers, report }) {
  const vitest = await createVitest(
    'test',
    {
      root: uiDir,
      watch: false,
      maxWorkers: workers,
      // The exact files (a file filter would also take `x.test.tsx` for `x.test.ts`).
      ...(files ? { include: files } : {}),
      reporters: [new StartAwareReporter(), 'junit'],
      outputFile: { junit: report },
    },
    {},
  );
  try {
    const planned = (await vitest.globTestSpecifications()).map((s) => s.moduleId);
    const result = await vitest.start();
    const notRun = filesNotRun(
      planned,
      result.testModules.map((m) => m.moduleId),
    );
    const failedModules = result.testModules.some((m) => !m.ok());
    const errors = result.unhandledErrors.length;
    const errorsOfTests = errors > 0 && !onlyStartFailures({ errors, notRun });
    return { notRun, passed: planned.length > 0 && !failedModules && !errorsOfTests };
  } finally {
    await vitest.close();
  }
}

async function main(results) {
  // Some tests read files relative to the UI's folder, as under `npx vitest`.
  process.chdir(uiDir);
  const vitest = await loadVitest();
  const cores = availableParallelism();
  const load = loadavg()[0];
  const workers = workerCount({ cores, load });
  console.log(`unit tests: ${workers} worker(s) for ${cores} cores at a load of ${load.toFixed(1)}`);
  const first = await runPass(vitest, { files: null, workers, report: join(results, 'ui-unit.xml') });
  let { notRun } = first;
  let passed = first.passed;
  if (notRun.length > 0) {
    console.log(`\nrunning ${notRun.length} file(s) again in a fresh pool of one worker`);
    const again = await runPass(vitest, { files: notRun.map((f) => relative(uiDir, f)), workers: 1, report: join(results, 'ui-unit-rerun.xml') });
    notRun = again.notRun;
    passed &&= again.passed;
  }
  if (notRun.length > 0) {
    writeFileSync(join(results, 'ui-unit-not-run.xml'), notRunReport(notRun.map((f) => relative(uiDir, f))));
    for (const file of notRun) console.log(`did not run: ${relative(uiDir, file)}`);
  }
  return passed && notRun.length === 0;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const passed = await main(process.argv[2] ?? process.cwd());
  // Vitest's workers and handles may linger after close; the verdict is made.
  process.exit(passed ? 0 : 1);
}
