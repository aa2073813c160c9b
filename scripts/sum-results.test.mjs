// The closing line of a test run (scripts/sum-results.mjs).
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { closingLine, summarize } from './sum-results.mjs';

const passing = (n) =>
  `<testsuite>${Array.from({ length: n }, (_, i) => `<testcase name="t${i}"/>`).join('')}</testsuite>`;

// A results folder: reports by file name, suites as [status, reports, log].
function run(reports, suites) {
  const dir = mkdtempSync(join(tmpdir(), 'kivo-sum-'));
  mkdirSync(join(dir, 'suites'));
  for (const [name, xml] of Object.entries(reports)) writeFileSync(join(dir, name), xml);
  for (const [name, [status, files, log = '']] of Object.entries(suites)) {
    writeFileSync(join(dir, 'suites', name), [status, ...files].join('\n') + '\n');
    writeFileSync(join(dir, 'suites', `${name}.log`), log);
  }
  try {
    const result = summarize(dir);
    return { line: closingLine(result), notes: result.notes };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('cases count one by one; skipped ones apart', () => {
  const xml = `<testsuite><testcase name="a"/><testcase name="b"><failure/></testcase>
    <testcase name="c"><skipped/></testcase><testcase name="d" status="disabled"/></testsuite>`;
  assert.equal(run({ 'a.xml': xml }, { '10-a': [1, ['a.xml']] }).line, '1 passed, 1 failed, 2 skipped');
});

test('a suite that failed counts as failed even when its report lists only passes', () => {
  const cases = [
    // A crashed unit-test worker: exit 1, report all green.
    [{ 'ui-unit.xml': passing(3) }, { '20-ui-unit': [1, ['ui-unit.xml']] }, '3 passed, 1 failed', 'exited with status 1'],
    // Died before writing any report.
    [{}, { '40-e2e': [134, []] }, '0 passed, 1 failed', 'exited with status 134 and wrote no report'],
    // Exit 0, but its output reports unhandled errors.
    [{ 'u.xml': passing(2) }, { '20-ui-unit': [0, ['u.xml'], '\n Test Files  4 passed (4)\n      Errors  1 error\n'] },
      '2 passed, 1 failed', 'reported unhandled errors'],
    [{ 'u.xml': passing(2) }, { '20-ui-unit': [0, ['u.xml'], '⎯⎯⎯⎯ Unhandled Rejection ⎯⎯⎯⎯\n'] },
      '2 passed, 1 failed', 'reported unhandled errors'],
  ];
  for (const [reports, suites, line, note] of cases) {
    const result = run(reports, suites);
    assert.equal(result.line, line);
    assert.match(result.notes[0], new RegExp(`: ${note}$`));
  }
});

test('a failing suite whose report names its failures adds nothing; green suites add nothing', () => {
  const failing = '<testsuite><testcase name="x"><failure/></testcase><testcase name="y"/></testsuite>';
  const result = run(
    { 'n.xml': failing, 'p.xml': passing(2) },
    { '10-native': [8, ['n.xml']], '30-pages': [0, ['p.xml'], 'all fine: 0 errors'] },
  );
  assert.equal(result.line, '3 passed, 1 failed');
  assert.deepEqual(result.notes, []);
});

test('every failed case is named with the first line of its message', () => {
  const xml = `<testsuite>
    <testcase classname="window &gt; Market" name="installs &quot;Grain&quot;"><failure message="timed out&#10;at step 3"/></testcase>
    <testcase name="reads the file"><error><![CDATA[
AssertionError: 1 !== 2
    at x.js:1]]></error></testcase>
    <testcase name="bare"><failure/></testcase><testcase name="fine"/></testsuite>`;
  const dir = mkdtempSync(join(tmpdir(), 'kivo-sum-'));
  try {
    writeFileSync(join(dir, 'w.xml'), xml);
    assert.deepEqual(summarize(dir).failures, [
      'w.xml: window > Market > installs "Grain": timed out',
      'w.xml: reads the file: AssertionError: 1 !== 2',
      'w.xml: bare',
    ]);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
