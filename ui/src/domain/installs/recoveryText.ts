// The words of a failure that was undone only in part.

/** The failure's text, followed by what could not be put back after it. */
export const failureText = (message: string, problems: string[]): string =>
  problems.length ? `${message}. Recovery incomplete: ${problems.join('; ')}` : message;
