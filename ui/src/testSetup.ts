import { afterEach } from 'vitest';
import { cleanup, configure } from '@testing-library/react';

// Waits for the page are conditions; their time limit is only a failsafe, long
// enough for a machine at several times its cores' load.
configure({ asyncUtilTimeout: 60_000 });

// Unmount what each test rendered so the next one starts from an empty page.
afterEach(() => cleanup());

// Unit tests never leave this machine. A rendered shell starts its catalogue
// and content loads against the real API origin; answered by the network they
// fail late (a DNS look-up), log after their file has ended and crash the test
// worker. Such calls wait forever instead; tests that need an answer stub
// fetch or talk to the stand-in server on the loopback address.
const loopbackFetch = globalThis.fetch;
globalThis.fetch = (input: RequestInfo | URL, init?: RequestInit) => {
  const address = input instanceof Request ? input.url : String(input);
  const host = URL.canParse(address) ? new URL(address).hostname : '';
  if (host === '127.0.0.1' || host === 'localhost' || host === '[::1]') return loopbackFetch(input, init);
  return new Promise<Response>(() => {});
};
