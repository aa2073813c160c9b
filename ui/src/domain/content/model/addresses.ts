// Address checks for everything a post carries: links, images, embeds and
// outside addresses. Content comes from the server and from imported pages,
// so an address is cleaned the way the browser's own URL parser would read it
// (control characters anywhere are dropped, "\" counts as "/"), then resolved
// with URL; a text test alone would let "java\tscript:" or a leading NUL through.

// C0 controls, DEL and C1 controls, anywhere in the text.
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f-\u009f]/g;
const SCHEME = /^([a-z][a-z0-9+.-]*):/i;
// "//host", "\\host", "/\host" and "\/host" all reach another host.
const OTHER_HOST = /^[\\/]{2}/;
const RELATIVE_COLON = /^[^/?#]*:/;
const DATA_IMAGE = /^data:image\/(png|jpe?g|webp|gif);base64,/i;

/** The address as the checks read it: controls removed, outer whitespace trimmed. */
export function cleanAddress(value: unknown): string {
  if (typeof value !== 'string') return '';
  return value.replace(CONTROL, '').trim();
}

function pageAddress(): string {
  try {
    return window.location.href;
  } catch {
    return 'http://localhost/';
  }
}

function parse(address: string, base?: string): URL | null {
  try {
    return new URL(address, base);
  } catch {
    return null;
  }
}

function isWeb(url: URL): boolean {
  return url.protocol === 'http:' || url.protocol === 'https:';
}

/** A relative address that stays on the page's own origin, or ''. */
function sameOriginPath(address: string): string {
  if (OTHER_HOST.test(address)) return '';
  const base = pageAddress();
  const url = parse(address, base);
  const page = parse(base);
  if (!url || !page || url.origin !== page.origin || url.protocol !== page.protocol) return '';
  return address;
}

type Schemes = { mailto?: boolean; dataImage?: boolean };

function checkAddress(value: unknown, schemes: Schemes): string {
  const address = cleanAddress(value);
  if (!address || OTHER_HOST.test(address)) return '';
  const scheme = SCHEME.exec(address)?.[1]?.toLowerCase();
  // A colon before the first "/", "?" or "#" without a scheme (e.g. after a
  // replaced NUL) reads differently in different parsers: refuse it.
  if (!scheme) return RELATIVE_COLON.test(address) ? '' : sameOriginPath(address);
  if (scheme === 'http' || scheme === 'https') {
    const url = parse(address);
    return url && isWeb(url) && url.host ? url.href : '';
  }
  if (scheme === 'mailto' && schemes.mailto) return address;
  if (scheme === 'data' && schemes.dataImage && DATA_IMAGE.test(address)) return address;
  return '';
}

/** A link target: http, https, mailto or a path on this page's origin; else ''. */
export function checkLinkAddress(value: unknown): string {
  return checkAddress(value, { mailto: true });
}

/** An image source: http, https, a base64 data image or a path on this page's origin; else ''. */
export function checkImageAddress(value: unknown): string {
  return checkAddress(value, { dataImage: true });
}

/** An outside web page (the external link of a post, a documentation page): http or https only. */
export function checkWebAddress(value: unknown): string {
  const address = cleanAddress(value);
  if (!address || OTHER_HOST.test(address) || !SCHEME.test(address)) return '';
  const url = parse(address);
  return url && isWeb(url) && url.host ? url.href : '';
}

/** The video site's player host, where embeds may come from. */
export const DEFAULT_EMBED_HOSTS = ['player.bilibili.com'];

/** A player address is a few hundred characters; one past this is refused unread. */
export const MAX_EMBED_LENGTH = 4096;

/** An embed: an https address on one of the allowed hosts, normalised; else ''. */
export function checkEmbedAddress(value: unknown, allowedHosts: readonly string[] = DEFAULT_EMBED_HOSTS): string {
  if (typeof value === 'string' && value.length > MAX_EMBED_LENGTH) return '';
  const address = cleanAddress(value);
  if (!address || OTHER_HOST.test(address) || !SCHEME.test(address)) return '';
  const url = parse(address);
  if (!url || url.protocol !== 'https:' || url.username || url.password) return '';
  const hosts = allowedHosts.map((h) => h.toLowerCase());
  return hosts.includes(url.hostname.toLowerCase()) ? url.href : '';
}

/**
 * A post's stored address (cover, thumbnail, documentation page): a path on
 * our origin beginning with "/" (not "//") or an http/https address. Paths are
 * kept as written, web addresses too (cleaned).
 */
export function usableAddress(value: unknown): string {
  const address = cleanAddress(value);
  if (!address) return '';
  if (address.startsWith('/')) return OTHER_HOST.test(address) ? '' : address;
  return checkWebAddress(address) ? address : '';
}
