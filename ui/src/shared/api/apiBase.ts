// The remote API origin. The desktop shell hands the page its setting (the
// same value its security policy allows); a plain browser build takes
// VITE_KIVO_API_BASE_URL, else the compiled default.
export const DEFAULT_API_BASE_URL = 'https://api.kivo-tek.com';

export function getApiBaseUrl(): string {
  let fromShell: unknown;
  try {
    fromShell = window.__KIVO__?.apiBaseUrl;
  } catch {
    fromShell = undefined;
  }
  const env: unknown = import.meta.env.VITE_KIVO_API_BASE_URL;
  const chosen = [fromShell, env].find((v): v is string => typeof v === 'string' && v.trim() !== '');
  return (chosen ?? DEFAULT_API_BASE_URL).trim().replace(/\/+$/, '');
}
