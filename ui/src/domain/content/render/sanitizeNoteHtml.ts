// Rich text from the server (plugin descriptions, note bodies) made safe to
// show: a fixed list of elements and attributes, addresses through the same
// checks as note blocks, and every link opening outside our windows.
import DOMPurify from 'dompurify';
import { cleanAddress, checkImageAddress, checkLinkAddress } from '../model/addresses';
import { boundHtml } from '../model/htmlBounds';

const ALLOWED_TAGS = [
  'p', 'br', 'span', 'strong', 'b', 'em', 'i', 's', 'strike', 'u', 'h1', 'h2', 'h3', 'h4', 'ul', 'ol', 'li',
  'blockquote', 'code', 'pre', 'hr', 'table', 'thead', 'tbody', 'tr', 'th', 'td', 'a', 'img', 'figure', 'figcaption',
];
const ALLOWED_ATTR = ['href', 'title', 'target', 'rel', 'src', 'alt'];
const FORBID_TAGS = ['script', 'style', 'iframe', 'object', 'embed', 'form', 'input', 'button', 'video', 'audio', 'source'];
const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

let purifier: ReturnType<typeof DOMPurify> | null = null;

// A rooted path ("/x") would resolve against the app's own origin, so rich
// text may not use it; plain relative paths stay, checked like any address.
function checkAttribute(name: string, value: string): string {
  const address = cleanAddress(value);
  if (!address) return '';
  if (!SCHEME.test(address) && address.startsWith('/')) return '';
  return name === 'src' ? checkImageAddress(address) : checkLinkAddress(address);
}

function instance(): ReturnType<typeof DOMPurify> {
  if (purifier) return purifier;
  // An own instance: the hooks below stay out of anyone else's sanitising.
  const p = DOMPurify(window);
  p.addHook('uponSanitizeAttribute', (_node, data) => {
    if (data.attrName !== 'href' && data.attrName !== 'src') return;
    const checked = checkAttribute(data.attrName, data.attrValue);
    if (checked) data.attrValue = checked;
    else data.keepAttr = false;
  });
  p.addHook('afterSanitizeAttributes', (node) => {
    if (node.tagName === 'A') {
      node.setAttribute('target', '_blank');
      node.setAttribute('rel', 'noopener noreferrer');
    }
  });
  purifier = p;
  return p;
}

export function sanitizeNoteHtml(html: string): string {
  if (typeof html !== 'string' || !html) return '';
  try {
    return sanitizeBounded(boundHtml(html).html);
  } catch (error) {
    // DOMPurify refuses markup it cannot clean safely; show nothing rather than fail the view.
    console.warn('[content] rich text could not be sanitised', error);
    return '';
  }
}

function sanitizeBounded(text: string): string {
  return instance().sanitize(text, {
    ALLOWED_TAGS,
    ALLOWED_ATTR,
    FORBID_TAGS,
    ALLOW_DATA_ATTR: false,
    ALLOW_ARIA_ATTR: false,
    ALLOWED_URI_REGEXP: /^(?:https?:|mailto:|data:image\/(?:png|jpe?g|webp|gif);base64,|[^a-z]|[a-z0-9+.-]+(?:[^a-z0-9+.\-:]|$))/i,
    RETURN_TRUSTED_TYPE: false,
  }) as string;
}
