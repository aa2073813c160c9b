/**
 * The text of a failure: an Error's message, the text itself when the native
 * bridge rejected with one (its commands answer failures as plain text), or
 * the message of an error object of the remote API's client.
 */
export function errorText(error: unknown, fallback: string): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'string' && error) return error;
  const message = typeof error === 'object' && error !== null ? (error as { message?: unknown }).message : undefined;
  if (typeof message === 'string' && message) return message;
  return fallback;
}
