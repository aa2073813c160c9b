// Sums the test run into one closing line: "N passed, N failed".
//
// Every JUnit report in the folder counts case by case. Beside them,
// `suites/<name>` records each suite's exit status (first line) and the
// reports it wrote (one a line), and `suites/<name>.log` its output. A suite
// that exited non-zero, or whose output reports unhandled errors, while its
// own reports show no failure (a crashed worker's tests can be listed as
// passed) counts as one failed case: a run is never "0 failed" then.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

function countCases(xml) {
  const counts = { passed: 0, failed: 0, skipped: 0 };
  for (const m of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const body = m[2] ?? '';
    if (/<(failure|error)\b/.test(body)) counts.failed++;
    else if (/<skipped\b/.test(body) || /status="(notrun|disabled)"/.test(m[0])) counts.skipped++;
    else counts.passed++;
  }
  return counts;
}

// Vitest's closing "Errors  N error(s)" line and its unhandled-error banner.
const unhandledErrors = /^\s*Errors\s+\d+ errors?\b|Unhandled (Errors?|Rejection)\s*⎯/m;

export function summarize(dir) {
  const total = { passed: 0, failed: 0, skipped: 0 };
  const notes = [];
  const perReport = new Map();
  for (const name of readdirSync(dir).filter((n) => n.endsWith('.xml'))) {
    const counts = countCases(readFileSync(join(dir, name), 'utf8'));
    perReport.set(name, counts);
    for (const key of Object.keys(total)) total[key] += counts[key];
  }
  const suitesDir = join(dir, 'suites');
  const suites = existsSync(suitesDir) ? readdirSync(suitesDir).filter((n) => !n.endsWith('.log')) : [];
  for (const suite of suites.sort()) {
    const [statusLine = '', ...reports] = readFileSync(join(suitesDir, suite), 'utf8').split('\n');
    const status = Number(statusLine.trim() || 1);
    const logPath = join(suitesDir, `${suite}.log`);
    const log = existsSync(logPath) ? readFileSync(logPath, 'utf8') : '';
    const failedCases = reports
      .filter(Boolean)
      .reduce((n, report) => n + (perReport.get(report)?.failed ?? 0), 0);
    const problem =
      status !== 0 ? `exited with status ${status}` : unhandledErrors.test(log) ? 'reported unhandled errors' : null;
    if (problem && failedCases === 0) {
      total.failed++;
      notes.push(`${suite}: ${problem}${reports.some(Boolean) ? '' : ' and wrote no report'}`);
    }
  }
  return { ...total, notes };
}

export function closingLine({ passed, failed, skipped }) {
  return `${passed} passed, ${failed} failed` + (skipped ? `, ${skipped} skipped` : '');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const result = summarize(process.argv[2]);
  for (const note of result.notes) console.log(`failed suite ${note}`);
  console.log(closingLine(result));
  process.exit(result.failed > 0 ? 1 : 0);
}
