import { afterEach, describe, expect, it, vi } from 'vitest';
import * as OpenCC from 'opencc-js';
import { applyLang } from '@/shared/i18n';

afterEach(() => {
  localStorage.clear();
  applyLang('en');
  vi.resetModules();
});

describe('the KORVA+ panel language', () => {
  it("follows the program's language until the panel's own switch is used, and keeps that choice", async () => {
    localStorage.removeItem('kivo_nt_lang');
    const { kt, panelLang, setPanelLang } = await import('./panelDict');
    applyLang('en');
    expect([panelLang(), kt('connected')]).toEqual(['en', 'Connected']);
    applyLang('zh');
    expect([panelLang(), kt('connected')]).toEqual(['zh', '已连接']);
    setPanelLang('en');
    applyLang('zh');
    expect(panelLang()).toBe('en');
    expect(localStorage.getItem('kivo_nt_lang')).toBe('en');
  });

  it('starts in the choice kept from an earlier run', async () => {
    localStorage.setItem('kivo_nt_lang', 'zh');
    applyLang('en');
    const { panelLang } = await import('./panelDict');
    expect(panelLang()).toBe('zh');
  });
});

it('writes its Chinese in simplified characters', async () => {
  const { PANEL_DICT } = await import('./panelDict');
  const toSimplified = OpenCC.Converter({ from: 't', to: 'cn' });
  expect(Object.values(PANEL_DICT.zh).filter((zh) => toSimplified(zh) !== zh)).toEqual([]);
});
