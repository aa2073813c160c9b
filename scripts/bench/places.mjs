// Where a window benchmark runs: an X display and a port for the program's
// local API of its own (the lowest free display, through Xvfb -displayfd, and
// a free port), or those the environment names (KIVO_BENCH_DISPLAY,
// KIVO_LOCAL_API_PORT), so two runs on one machine never share either. Says
// which it took on stderr.
//
// From a shell script, as a process that holds the display until it ends:
//   exec 3< <(node scripts/bench/places.mjs <name> & echo "pid $!"; wait)
//   read -r _ places_pid <&3; read -r DISPLAY KIVO_LOCAL_API_PORT <&3
import { fileURLToPath } from 'node:url';

import { freePort, startXvfb, stopAll } from '../e2e/webdriver.mjs';

/** {display, localApiPort, env}: env holds DISPLAY and KIVO_LOCAL_API_PORT for the program. */
export async function benchPlaces(name) {
  const givenDisplay = process.env.KIVO_BENCH_DISPLAY;
  const givenPort = process.env.KIVO_LOCAL_API_PORT;
  const display = givenDisplay || (await startXvfb());
  const localApiPort = givenPort || String(await freePort());
  console.error(
    `${name}: display ${display} (${givenDisplay ? 'KIVO_BENCH_DISPLAY' : 'its own Xvfb'}), ` +
      `local API port ${localApiPort} (${givenPort ? 'KIVO_LOCAL_API_PORT' : 'a free one'})`,
  );
  return { display, localApiPort, env: { DISPLAY: display, KIVO_LOCAL_API_PORT: localApiPort } };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const places = await benchPlaces(process.argv[2] || 'bench');
  console.log(`${places.display} ${places.localApiPort}`);
  // Holds the display until the script that asked ends this process.
  const end = () => stopAll().then(() => process.exit(0));
  process.on('SIGTERM', end);
  process.on('SIGINT', end);
  setInterval(() => {}, 1 << 30);
}
