/** The Windows look (own window controls, translucent frame) keys off the user agent. */
export function isWindowsUserAgent(): boolean {
  return navigator.userAgent.includes('Windows');
}

/** macOS keeps its native title bar (overlaid); elsewhere the page draws its own frame. */
export function isMacUserAgent(): boolean {
  return navigator.userAgent.includes('Mac');
}
