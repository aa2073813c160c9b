import { expect, test } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { openOutside } from './outsideLinks';

// A link counts as outside only when the address itself is absolute: a
// relative path that merely mentions a scheme stays a path of ours (the
// desktop shell is the one that opens them).
const rows: { address: string; opened: string | null }[] = [
  { address: 'https://kivo.test/guide', opened: 'https://kivo.test/guide' },
  { address: 'HTTPS://Kivo.test/a b', opened: 'https://kivo.test/a%20b' },
  { address: '/go?to=https://evil.test', opened: null },
  { address: 'guide#https:', opened: null },
  { address: '/redirect/https://evil.test', opened: null },
  { address: 'javascript:alert("https://x")', opened: null },
];

const bridge = installFakeBridge();

test.each(rows)('$address', ({ address, opened }) => {
  bridge.sent.length = 0;
  expect(openOutside(address)).toBe(opened !== null);
  expect(bridge.sent.filter((m) => m.op === 'shell:open').map((m) => m.args.path)).toEqual(opened ? [opened] : []);
});
