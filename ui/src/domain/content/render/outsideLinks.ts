// Links in content open outside the program: in the desktop's browser (or
// mail client), never in one of our windows, whatever the content asked for.
import type { MouseEvent } from 'react';
import { isDesktopMode, openExternal } from '../../../shared/bridge';
import { checkLinkAddress } from '../model/addresses';

const OUTSIDE = /^(https?|mailto):/i;

/** Opens a checked outside address; false when the address may not be opened. */
export function openOutside(address: string): boolean {
  const checked = checkLinkAddress(address);
  if (!checked || !OUTSIDE.test(checked)) return false;
  if (isDesktopMode()) {
    openExternal(checked).catch((error) => console.error('[hub] could not open link', error));
  } else {
    window.open(checked, '_blank', 'noopener,noreferrer');
  }
  return true;
}

/** Click handler for a container of rendered content: every link inside opens outside. */
export function openLinksOutside(event: MouseEvent<HTMLElement>): void {
  const target = event.target instanceof Element ? event.target.closest('a') : null;
  if (!target || !event.currentTarget.contains(target)) return;
  event.preventDefault();
  const href = target.getAttribute('href');
  if (href) openOutside(href);
}
