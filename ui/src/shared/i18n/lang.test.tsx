import { beforeEach, describe, expect, it, vi } from 'vitest';
import { act, render, screen } from '@testing-library/react';

async function freshLang() {
  vi.resetModules();
  return import('./index');
}

describe('language module', () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ['fr', 'en'],
    [null, 'en'],
    ['zh', 'zh'],
    ['en', 'en'],
  ])('starts in %s stored → %s', async (stored, expected) => {
    if (stored) localStorage.setItem('kivo_lang', stored);
    const { getLang } = await freshLang();
    expect(getLang()).toBe(expected);
  });

  it('starts in English when storage is unavailable', async () => {
    const spy = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    const { getLang } = await freshLang();
    spy.mockRestore();
    expect(getLang()).toBe('en');
  });

  it('falls back to English, then to the key', async () => {
    const { applyLang, registerDict, t } = await freshLang();
    registerDict('en', { 'test.onlyEn': 'Only English' });
    applyLang('zh');
    expect(t('test.onlyEn')).toBe('Only English');
    expect(t('test.nowhere')).toBe('test.nowhere');
    expect(t('common.cancel')).toBe('取消');
    registerDict('zh', { 'common.cancel': '算了' });
    expect(t('common.cancel')).toBe('算了');
  });

  it('fills a placeholder by plain replacement', async () => {
    const { t } = await freshLang();
    expect(t('auth.resendIn').replace('{s}', '42')).toBe('Resend in 42s');
  });

  it('applyLang stores and notifies; only setLang broadcasts', async () => {
    const { installFakeBridge } = await import('../bridge/fakeBridge');
    const fake = installFakeBridge();
    const { applyLang, setLang, subscribeLang } = await freshLang();
    const seen: string[] = [];
    const stop = subscribeLang(() => seen.push('changed'));
    applyLang('zh');
    expect(localStorage.getItem('kivo_lang')).toBe('zh');
    expect(document.documentElement.lang).toBe('zh-CN');
    expect(fake.sent).toEqual([]);
    setLang('en');
    await Promise.resolve();
    expect(fake.sent).toEqual([{ type: 'shell', op: 'event:emit', args: { event: 'sync:lang-changed', payload: 'en' } }]);
    stop();
    applyLang('zh');
    expect(seen).toEqual(['changed', 'changed']);
    fake.remove();
  });

  it('useLang re-renders a view on a change', async () => {
    const { applyLang, t, useLang } = await freshLang();
    function Label() {
      useLang();
      return <span>{t('common.settings')}</span>;
    }
    render(<Label />);
    expect(screen.getByText('Settings')).toBeTruthy();
    act(() => applyLang('zh'));
    expect(screen.getByText('设置')).toBeTruthy();
  });
});
