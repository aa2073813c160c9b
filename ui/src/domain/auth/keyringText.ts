// The words for a session store failure. The native store answers in fixed
// English texts; the two a user can act on (a keyring that did not answer in
// time, one that is locked) are said in the interface's language with what to
// do. Any other failure keeps the store's own words.
import { t } from '../../shared/i18n';

const NO_ANSWER = /keyring did not answer within ([\d.]+) seconds/;
const LOCKED = /keyring is locked/;

export function keyringText(failure: string): string {
  const silent = NO_ANSWER.exec(failure);
  if (silent) return t('auth.keyringNoAnswer', { seconds: silent[1] });
  if (LOCKED.test(failure)) return t('auth.keyringLocked');
  return failure;
}
