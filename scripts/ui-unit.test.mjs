// The UI unit tests' runner (scripts/ui-unit.mjs): its pool size, and what
// it makes of files that did not run.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { summarize } from './sum-results.mjs';
import { filesNotRun, notRunReport, onlyStartFailures, workerCount } from './ui-unit.mjs';

test('the pool shrinks with the load, to two workers at the least where there are cores for them', () => {
  const cases = [
    // [cores, 1-minute load, workers]
    [8, 0, 7],
    [8, 8, 7],
    [8, 16, 4],
    [8, 32, 2],
    [8, 60, 2],
    [2, 0, 1],
    [1, 0, 1],
  ];
  for (const [cores, load, workers] of cases) assert.equal(workerCount({ cores, load }), workers, `${cores} cores at ${load}`);
});

test('only as many unhandled errors as files that did not start are start failures', () => {
  const notRun = filesNotRun(['/a.test.ts', '/b.test.ts', '/c.test.tsx'], ['/b.test.ts']);
  assert.deepEqual(notRun, ['/a.test.ts', '/c.test.tsx']);
  assert.equal(onlyStartFailures({ errors: 2, notRun }), true);
  // One more error than files left out: a test's own unhandled error.
  assert.equal(onlyStartFailures({ errors: 3, notRun }), false);
  assert.equal(onlyStartFailures({ errors: 0, notRun: [] }), false);
});

test('a file that never ran is a failed case named above the closing line', () => {
  const dir = mkdtempSync(join(tmpdir(), 'kivo-unit-'));
  try {
    mkdirSync(join(dir, 'suites'));
    writeFileSync(join(dir, 'ui-unit.xml'), '<testsuite><testcase name="t"/></testsuite>');
    writeFileSync(join(dir, 'ui-unit-not-run.xml'), notRunReport(['src/a&b/drag.test.ts']));
    writeFileSync(join(dir, 'suites', '20-ui-unit'), '1\nui-unit.xml\nui-unit-not-run.xml\n');
    const result = summarize(dir);
    assert.equal(result.failed, 1);
    assert.equal(result.passed, 1);
    assert.deepEqual(result.failures, [
      'ui-unit-not-run.xml: src/a&b/drag.test.ts > test file: did not run: its worker did not start, twice',
    ]);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
