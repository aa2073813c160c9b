// Sums the test run into one closing line: "N passed, N failed".
//
// Every JUnit report in the folder counts case by case. Beside them,
// `suites/<name>` records each suite's exit status (first line) and the
// reports it wrote (one a line), and `suites/<name>.log` its output. A suite
// that exited non-zero, or whose output reports unhandled errors, while its
// own reports show no failure (a crashed worker's tests can be listed as
// passed) counts as one failed case: a run is never "0 failed" then.
// Each failed case is named above the closing line with the first line of
// its message, so a run whose log is cut to its tail still says what failed.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const attribute = (tag, name) => {
  const m = tag.match(new RegExp(`\\b${name}="([^"]*)"`));
  return m ? unescapeXml(m[1]) : '';
};

function unescapeXml(text) {
  return text
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&#(x?)([0-9a-f]+);/gi, (_, hex, n) => String.fromCodePoint(parseInt(n, hex ? 16 : 10)))
    .replace(/&amp;/g, '&');
}

function failureName(caseTag, body) {
  const name = [attribute(caseTag, 'classname'), attribute(caseTag, 'name')].filter(Boolean).join(' > ');
  const failure = body.match(/<(?:failure|error)\b[^>]*?(?:\/>|>([\s\S]*?)<\/(?:failure|error)>)/);
  const message =
    attribute(failure?.[0] ?? '', 'message') ||
    unescapeXml((failure?.[1] ?? '').replace(/<!\[CDATA\[|\]\]>/g, '')).trim();
  const firstLine = message.split('\n').find((l) => l.trim()) ?? '';
  return firstLine ? `${name}: ${firstLine.trim().slice(0, 300)}` : name;
}

function countCases(xml) {
  const counts = { passed: 0, failed: 0, skipped: 0, failures: [] };
  for (const m of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const body = m[2] ?? '';
    if (/<(failure|error)\b/.test(body)) {
      counts.failed++;
      counts.failures.push(failureName(m[0].slice(0, m[0].indexOf('>') + 1), body));
    } else if (/<skipped\b/.test(body) || /status="(notrun|disabled)"/.test(m[0])) counts.skipped++;
    else counts.passed++;
  }
  return counts;
}

// Vitest's closing "Errors  N error(s)" line and its unhandled-error banner.
const unhandledErrors = /^\s*Errors\s+\d+ errors?\b|Unhandled (Errors?|Rejection)\s*⎯/m;

export function summarize(dir) {
  const total = { passed: 0, failed: 0, skipped: 0 };
  const notes = [];
  const failures = [];
  const perReport = new Map();
  for (const name of readdirSync(dir).filter((n) => n.endsWith('.xml')).sort()) {
    const counts = countCases(readFileSync(join(dir, name), 'utf8'));
    perReport.set(name, counts);
    for (const key of Object.keys(total)) total[key] += counts[key];
    for (const failure of counts.failures) failures.push(`${name}: ${failure}`);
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
  return { ...total, notes, failures };
}

export function closingLine({ passed, failed, skipped }) {
  return `${passed} passed, ${failed} failed` + (skipped ? `, ${skipped} skipped` : '');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const result = summarize(process.argv[2]);
  for (const failure of result.failures) console.log(`failed: ${failure}`);
  for (const note of result.notes) console.log(`failed suite ${note}`);
  console.log(closingLine(result));
  process.exit(result.failed > 0 ? 1 : 0);
}
