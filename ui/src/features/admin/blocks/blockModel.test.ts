import { describe, expect, it } from 'vitest';
import type { ContentBlock } from '@/domain/catalog';
import { blockSummary, missingLanguages, moveBlock, newBlock, toImageMap, toSingleImage } from './blockModel';

const block = (type: string, data: Record<string, unknown>): ContentBlock => ({ id: type, type, data });

describe('content blocks', () => {
  it('makes a new block with a time and random id and the empty data of its type', () => {
    expect(newBlock('comparison', 1700000000000, 0.123456789)).toEqual({ id: `comparison-1700000000000-${(0.123456789).toString(36).slice(2, 8)}`, type: 'comparison', data: { beforeUrl: '', afterUrl: '', mode: 'slider' } });
    expect(newBlock('faq', 1, 0.5).data).toEqual({ items: [{ q: '', a: '' }] });
  });

  it.each<[number, number, string[]]>([
    [0, 2, ['b', 'c', 'a']],
    [2, 0, ['c', 'a', 'b']],
    [1, 1, ['a', 'b', 'c']],
    [0, 3, ['a', 'b', 'c']],
  ])('moves %i to %i', (from, to, expected) => {
    expect(moveBlock(['a', 'b', 'c'], from, to)).toEqual(expected);
  });

  it.each<[string, ContentBlock, string]>([
    ['heading with fall-back', block('heading', { text: { CN: '标题' } }), '标题'],
    ['paragraph of tags only', block('paragraph', { html: '<p><br></p>' }), '(empty)'],
    ['long paragraph', block('paragraph', { html: `<p>${'a'.repeat(90)}</p>` }), `${'a'.repeat(80)}…`],
    ['image per language', block('image', { url: { CN: 'cn.png', EN: 'en.png' } }), 'en.png'],
    ['comparison', block('comparison', { beforeUrl: 'b.png', afterUrl: '', mode: 'crossfade' }), 'crossfade — b.png ↔ ?'],
    ['faq', block('faq', { items: [{ q: 'a', a: 'b' }, { q: '', a: '' }] }), '2 question(s)'],
  ])('summary: %s', (_name, b, expected) => {
    expect(blockSummary(b, 'EN')).toBe(expected);
  });

  it.each<[string, ContentBlock, string[], string[]]>([
    ['heading with only CN', block('heading', { text: { CN: '标题', EN: ' ' } }), ['CN', 'EN'], ['EN']],
    ['one declared language: no badge', block('heading', { text: { CN: '标题' } }), ['CN'], []],
    ['plain text counts for every language', block('heading', { text: 'Title' }), ['CN', 'EN'], []],
    ['image without caption has no texts', block('image', { url: 'x.png' }), ['CN', 'EN'], []],
    ['video embed and caption', block('video', { embedUrl: 'https://v', caption: { EN: 'c' } }), ['CN', 'EN'], ['CN']],
    ['faq answer missing', block('faq', { items: [{ q: { CN: 'q', EN: 'q' }, a: { CN: 'a' } }] }), ['CN', 'EN'], ['EN']],
  ])('missing languages: %s', (_name, b, declared, expected) => {
    expect(missingLanguages(b, declared)).toEqual(expected);
  });

  it('switches an image between one address and one per language', () => {
    expect(toImageMap('x.png')).toEqual({ CN: 'x.png', EN: '' });
    expect(toSingleImage({ CN: ' ', EN: '' })).toBe('');
    expect(toSingleImage({ CN: '', EN: 'en.png' })).toBe('en.png');
  });
});
