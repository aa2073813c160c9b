// Readable names for the grading application's functions named in a
// conflict reply: table labels where the table knows the identifier, the
// name itself when it already reads like words, nothing otherwise.
import { RESOLVE_FUNCTION_LABELS } from './functionLabelTable';

const byIdentifier = new Map<string, string>();
for (const [id, label] of RESOLVE_FUNCTION_LABELS) {
  if (!byIdentifier.has(id)) byIdentifier.set(id, label);
}

// Brace groups carry modifiers or arguments in preset identifiers; an
// unclosed one runs to the end of the text.
function withoutBraceGroups(text: string): string {
  return text.replace(/\{[^}]*(\}|$)/g, '').trim();
}

export function functionLabel(identifier: string): string | null {
  const text = withoutBraceGroups(identifier);
  if (!text) return null;
  const exact = byIdentifier.get(text);
  if (exact !== undefined) return exact;
  for (const [id, label] of RESOLVE_FUNCTION_LABELS) {
    if (text.endsWith(id) || text.startsWith(id)) return label;
  }
  return null;
}

export function isReadableFunctionName(text: string): boolean {
  if (['..', '{', '=', 'VK('].some((piece) => text.includes(piece))) return false;
  if (/\s/.test(text)) return true;
  return /^[A-Za-z]{1,6}$/.test(text);
}

/** The conflict's function names as labels, unreadable ones dropped, each label once. */
export function conflictLabels(names: readonly string[]): string[] {
  const labels: string[] = [];
  for (const name of names) {
    const label = functionLabel(name) ?? (isReadableFunctionName(name) ? name : null);
    if (label !== null && !labels.includes(label)) labels.push(label);
  }
  return labels;
}
