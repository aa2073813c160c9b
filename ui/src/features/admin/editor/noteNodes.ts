// The note editor's own nodes: callouts, columns and images with captions.
// Each reads both its own markup and the markup of exported pages, and writes
// the class names the Hub's note styles know.
import { mergeAttributes, Node } from '@tiptap/core';
import { checkImageAddress } from '@/domain/content';
import { normaliseTone } from './noteConvert';

const EXPORT_TONES = ['blue', 'yellow', 'teal', 'purple', 'green', 'orange', 'red'];

/** A callout's tone from an exported figure's class text: the first "<colour>_background" found. */
export function toneFromClass(classText: string): string {
  for (const tone of EXPORT_TONES) if (classText.includes(`${tone}_background`)) return tone;
  return 'default';
}

function calloutIcon(el: HTMLElement): string {
  const fromChild = el.querySelector('.icon')?.textContent?.trim();
  if (fromChild) return fromChild;
  return el.getAttribute('data-icon')?.trim() || '•';
}

/** The part of an exported callout that holds its text: the child without the icon. */
function calloutBody(el: HTMLElement): HTMLElement {
  const own = el.querySelector<HTMLElement>(':scope > .m10-hub-note-callout-body');
  if (own) return own;
  const children = Array.from(el.children) as HTMLElement[];
  return children.filter((c) => !c.querySelector('.icon') && !c.classList.contains('icon')).pop() ?? el;
}

export const Callout = Node.create({
  name: 'callout',
  group: 'block',
  content: 'paragraph+',
  defining: true,
  addAttributes() {
    return {
      tone: {
        default: 'default',
        parseHTML: (el) => (el.hasAttribute('data-callout') ? normaliseTone(el.getAttribute('data-tone')) : toneFromClass(el.className)),
      },
      icon: { default: '•', parseHTML: (el) => calloutIcon(el) },
    };
  },
  parseHTML() {
    return [
      { tag: 'div[data-callout]', contentElement: calloutBody },
      { tag: 'figure.callout', contentElement: calloutBody },
    ];
  },
  renderHTML({ node }) {
    const tone = normaliseTone(node.attrs.tone);
    const icon = String(node.attrs.icon || '•');
    return [
      'div',
      { 'data-callout': '', 'data-tone': tone, 'data-icon': icon, class: `m10-hub-note-callout tone-${tone}` },
      ['span', { contenteditable: 'false', class: 'm10-hub-note-callout-icon' }, icon],
      ['div', { class: 'm10-hub-note-callout-body' }, 0],
    ];
  },
});

export const Columns = Node.create({
  name: 'columns',
  group: 'block',
  content: 'column+',
  defining: true,
  parseHTML() {
    return [{ tag: 'div[data-columns]' }, { tag: '.column-list' }];
  },
  renderHTML({ HTMLAttributes }) {
    return ['div', mergeAttributes(HTMLAttributes, { 'data-columns': '', class: 'm10-hub-note-columns' }), 0];
  },
});

export const Column = Node.create({
  name: 'column',
  content: 'block+',
  isolating: true,
  parseHTML() {
    return [{ tag: 'div[data-column]' }, { tag: '.column' }];
  },
  renderHTML({ HTMLAttributes }) {
    return ['div', mergeAttributes(HTMLAttributes, { 'data-column': '', class: 'm10-hub-note-column' }), 0];
  },
});

function captionOf(el: HTMLElement): string | null {
  const figure = el.tagName === 'FIGURE' ? el : el.closest('figure');
  const text = figure?.querySelector('figcaption')?.textContent?.trim();
  return text || null;
}

const imageOf = (el: HTMLElement) => (el.tagName === 'IMG' ? el : el.querySelector('img'));

/** An image is read only when its source passes the readers' image check. */
const withSafeSource = (el: HTMLElement) => (checkImageAddress(imageOf(el)?.getAttribute('src')) ? null : false);

export const NoteImage = Node.create({
  name: 'image',
  group: 'block',
  atom: true,
  selectable: true,
  draggable: true,
  addAttributes() {
    return {
      src: { default: '', parseHTML: (el) => imageOf(el)?.getAttribute('src') ?? '' },
      alt: { default: '', parseHTML: (el) => imageOf(el)?.getAttribute('alt') ?? '' },
      caption: { default: null, parseHTML: (el) => captionOf(el) },
    };
  },
  parseHTML() {
    return [
      { tag: 'figure.image', getAttrs: withSafeSource },
      { tag: 'figure.m10-hub-note-image', getAttrs: withSafeSource },
      { tag: 'img[src]', getAttrs: withSafeSource },
    ];
  },
  renderHTML({ node }) {
    const img = ['img', { src: node.attrs.src, alt: node.attrs.alt ?? '' }];
    const caption = typeof node.attrs.caption === 'string' && node.attrs.caption.trim() ? node.attrs.caption : null;
    return caption ? ['figure', { class: 'm10-hub-note-image' }, img, ['figcaption', {}, caption]] : ['figure', { class: 'm10-hub-note-image' }, img];
  },
});
