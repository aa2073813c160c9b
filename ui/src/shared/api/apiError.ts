// The error object every remote request of the page fails with.

/** What every remote request throws: a plain object, not an exception. */
export interface ApiError {
  code: string;
  message: string;
  /** HTTP status; 0 when no reply came (or a 2xx reply could not be read). */
  status: number;
  /** Set when the server did answer, but with a 2xx body that is not JSON. */
  answered?: true;
  /** What failed underneath (a request without a reply), for logs. */
  detail?: string;
}
