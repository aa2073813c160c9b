// In Chinese every text the page shows comes from the dictionaries: walk the
// rendered windows, menus and dialogs and list any English left over.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { applyLang } from '@/shared/i18n';
import { App } from './App';

installFakeBridge('main');

// Names that stay as they are in both languages (products, sites), and the KORVA+ panel's
// first preset name (the user's data, not a label).
const NAMES = new Set(['KORVA+', 'Hub', 'Market', 'Manager', 'KIVO·TEK', 'English', 'kivotek', 'PowerGrade', 'Resolve', 'YouTube', 'Instagram', 'Twitter', 'Preset 01']);

// Accessible names kept in English on purpose (the sign-in dialog's close button).
const FIXED_LABELS = new Set(['Close auth modal']);

// Authored content (Hub posts: titles, summaries, dates, bodies) is shown in
// the language it was written in; its elements carry data-user-content.
const inContent = (node: Node | null) => !!(node instanceof Element ? node : node?.parentElement)?.closest('[data-user-content]');

function englishLeft(): string[] {
  const texts: string[] = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) if (!inContent(node)) texts.push(node.textContent ?? '');
  for (const el of document.body.querySelectorAll('[aria-label], [title], [placeholder], [alt]')) {
    if (inContent(el)) continue;
    for (const name of ['aria-label', 'title', 'placeholder', 'alt']) {
      const value = el.getAttribute(name);
      if (value) texts.push(value);
    }
  }
  return [...new Set(texts)].filter((text) => {
    if (FIXED_LABELS.has(text)) return false;
    const words = text.match(/[A-Za-z][A-Za-z'’]+/g) ?? [];
    // Capitals only are acronyms and ids (DCTL, a support id), not prose.
    return words.some((word) => word.length > 2 && word !== word.toUpperCase() && ![...NAMES].some((name) => name.includes(word)));
  });
}

beforeEach(() => applyLang('zh'));
afterEach(() => {
  applyLang('en');
  vi.useRealTimers();
});

describe('Chinese texts', () => {
  it('the main window, its tabs, the KORVA+ menu and the account menu', () => {
    vi.useFakeTimers();
    render(<App search="" />);
    const korvaGroup = screen.getByRole('tab', { name: 'KORVA+' }).parentElement!;
    fireEvent.mouseEnter(korvaGroup);
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.getByRole('menu', { name: 'KORVA+' })).toBeTruthy();
    expect(englishLeft()).toEqual([]);
    fireEvent.mouseLeave(korvaGroup);
    fireEvent.click(screen.getByRole('button', { name: '账号' }));
    expect(englishLeft()).toEqual([]);
    // Each dialog the account menu opens.
    const rows = screen.getAllByRole('menuitem').map((row) => row.getAttribute('data-item')!);
    expect(rows.length).toBeGreaterThan(3);
    for (const row of rows) {
      if (!screen.queryByRole('menu')) fireEvent.click(screen.getByRole('button', { name: '账号' }));
      fireEvent.click(document.querySelector(`[data-item="${row}"]`)!);
      expect(screen.getByRole('dialog'), row).toBeTruthy();
      expect(englishLeft(), row).toEqual([]);
      fireEvent.keyDown(document, { key: 'Escape' });
    }
  });

  it.each(['?window=article&story=s1&storyData=' + encodeURIComponent('{"id":"s1","title":"标题"}'), '?window=article&story=s1', '?window=archive', '?window=plugin-detail&plugin=p1', '?window=admin', '?window=gallery'])(
    'the popout %s',
    (search) => {
      render(<App search={search} />);
      expect(englishLeft()).toEqual([]);
    },
  );
});
