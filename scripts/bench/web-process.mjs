// The program's web process as the benchmarks find and time it, from /proc.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

/** Clock ticks of `pid`'s main thread on the CPU (user and system). */
export const ticks = (pid) => {
  const fields = fs.readFileSync(`/proc/${pid}/task/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]);
};
/** Clock ticks of all of `pid`'s threads on the CPU (its paint threads too). */
export const processTicks = (pid) => {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]);
};

/**
 * Nanoseconds `pid`'s main thread has run on a CPU and has waited, ready to
 * run, for one (the kernel's schedstat).
 */
export function mainThreadSched(pid) {
  const [run, wait] = fs.readFileSync(`/proc/${pid}/task/${pid}/schedstat`, 'utf8').trim().split(' ').map(Number);
  return { run, wait };
}

/** When `pid` started, in ms since the epoch (to the clock tick). */
export function startedAt(pid) {
  const startTicks = Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[19]);
  const upS = Number(fs.readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
  return Date.now() - (upS - startTicks / HZ) * 1000;
}

/** The parent of `pid`. */
export const parentOf = (pid) => Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);

export const HZ = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

/** The web process of the one program running on `display`. */
export function webProcessOn(shown) {
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces')) continue;
      if (fs.readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`DISPLAY=${shown}`)) return Number(pid);
    } catch {
      // Gone meanwhile.
    }
  }
  throw new Error('no web process');
}
