/** The Windows look (own window controls, translucent frame) keys off the user agent. */
export function isWindowsUserAgent(): boolean {
  return navigator.userAgent.includes('Windows');
}
