import { describe, expect, it } from 'vitest';
import { checkEmbedAddress, checkImageAddress, checkLinkAddress, checkWebAddress, usableAddress } from './addresses';

// Every one of these would run script, leave for another host or reach a
// scheme we never open.
const HOSTILE = [
  'javascript:alert(1)',
  'JaVaScRiPt:alert(1)',
  ' javascript:alert(1)',
  '\u0000javascript:alert(1)',
  'java\u0000script:alert(1)',
  'java\tscript:alert(1)',
  'java\nscript:alert(1)',
  'java\rscript:alert(1)',
  '\u0001\u001fjavascript:alert(1)',
  'javascript\u007f:alert(1)',
  'vbscript:msgbox(1)',
  'data:text/html,<script>alert(1)</script>',
  'data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==',
  'data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=',
  'file:///etc/passwd',
  'blob:https://x.test/uuid',
  '//evil.test/x',
  '\\\\evil.test/x',
  '/\\evil.test/x',
  '\\/evil.test/x',
  ' //evil.test/x',
  '\t//evil.test',
  'https:',
  'https://',
  '',
  '   ',
];

describe('address checks', () => {
  it.each(HOSTILE)('refuses %j everywhere', (address) => {
    expect(checkLinkAddress(address)).toBe('');
    expect(checkImageAddress(address)).toBe('');
    expect(checkWebAddress(address)).toBe('');
    expect(checkEmbedAddress(address)).toBe('');
    expect(usableAddress(address)).toBe('');
  });

  it.each<[string, string, string, string]>([
    // address, link, image, web
    ['https://x.test/a b', 'https://x.test/a%20b', 'https://x.test/a%20b', 'https://x.test/a%20b'],
    ['HTTP://X.test', 'http://x.test/', 'http://x.test/', 'http://x.test/'],
    ['mailto:a@b.test', 'mailto:a@b.test', '', ''],
    ['data:image/png;base64,iVBORw0KGgo=', '', 'data:image/png;base64,iVBORw0KGgo=', ''],
    ['/notion-html/a.png', '/notion-html/a.png', '/notion-html/a.png', ''],
    ['docs/page', 'docs/page', 'docs/page', ''],
    ['htt\tps://x.test/', 'https://x.test/', 'https://x.test/', 'https://x.test/'],
  ])('%j reads as link %j, image %j, web page %j', (address, link, image, web) => {
    expect(checkLinkAddress(address)).toBe(link);
    expect(checkImageAddress(address)).toBe(image);
    expect(checkWebAddress(address)).toBe(web);
  });

  it('allows embeds only over https from the allowed hosts', () => {
    expect(checkEmbedAddress('https://player.bilibili.com/player.html?bvid=BV1')).toBe('https://player.bilibili.com/player.html?bvid=BV1');
    expect(checkEmbedAddress('http://player.bilibili.com/x')).toBe('');
    expect(checkEmbedAddress('https://player.bilibili.com.evil.test/x')).toBe('');
    expect(checkEmbedAddress('https://user@player.bilibili.com/x')).toBe('');
    expect(checkEmbedAddress('https://embed.test/v', ['EMBED.test'])).toBe('https://embed.test/v');
  });
});
