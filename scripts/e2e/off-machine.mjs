// The guard that keeps a program under test on this machine.
//
// Every address setting of the program points at loopback (stayHome in
// program-folders.mjs); a host that is not local can then only come from an
// address the program holds itself. The program's environment names this
// guard as its HTTP(S) proxy for every host but the loopback ones, so such a
// request reaches the guard instead of a name server: libcurl (updates, the
// video loopback) and WebKit's network process (through libproxy) ask the
// proxy without resolving the host. The guard refuses it and keeps the host,
// and the run's end (stopAll) fails with the hosts asked for; in a test run
// it also writes them as a failed case, so the closing line names them.
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

const asked = new Set();
let guard;

/** The proxy settings that send every request for a host off this machine to the guard. */
export async function offMachineProxy() {
  guard ??= new Promise((resolve, reject) => {
    const server = net.createServer((socket) => {
      socket.once('data', (chunk) => {
        // "CONNECT host:443 HTTP/1.1" or "GET http://host/path HTTP/1.1".
        const [, target = '?'] = chunk.toString('latin1').split(/\s+/);
        asked.add(target.replace(/^[a-z]+:\/\//i, '').split('/')[0]);
        socket.end('HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n');
      });
      socket.on('error', () => {});
    });
    server.once('error', reject);
    // The guard must not keep a test process alive.
    server.listen(0, '127.0.0.1', () => resolve(`http://127.0.0.1:${server.address().port}`)).unref();
  });
  const proxy = await guard;
  // Loopback, and the reserved .test names that tests map to loopback themselves.
  const local = '127.0.0.1,localhost,::1,.test';
  return {
    http_proxy: proxy,
    https_proxy: proxy,
    all_proxy: proxy,
    HTTP_PROXY: proxy,
    HTTPS_PROXY: proxy,
    ALL_PROXY: proxy,
    no_proxy: local,
    NO_PROXY: local,
  };
}

const escapeXml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');

/** Throws naming every host off this machine a program under test asked for so far. */
export function assertStayedHome() {
  if (asked.size === 0) return;
  const message = `a program under test asked for a host off this machine: ${[...asked].sort().join(', ')}`;
  asked.clear();
  if (process.env.KIVO_RESULTS) {
    const file = path.basename(process.argv[1] ?? 'run');
    fs.writeFileSync(
      path.join(process.env.KIVO_RESULTS, `off-machine-${process.pid}.xml`),
      `<testsuite name="off-machine" tests="1" failures="1"><testcase classname="off-machine" name="${escapeXml(file)}">` +
        `<failure message="${escapeXml(message)}"/></testcase></testsuite>\n`,
    );
  }
  throw new Error(message);
}
