/**
 * The text of a failure: an Error's message, or the text itself when the
 * native bridge rejected with one (its commands answer failures as plain text).
 */
export function errorText(error: unknown, fallback: string): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'string' && error) return error;
  return fallback;
}
