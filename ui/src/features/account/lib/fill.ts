import { t } from '@/shared/i18n';

/** A dictionary text with one placeholder replaced (first occurrence, taken literally). */
export function fill(key: string, name: string, value: string | number): string {
  return t(key).replace(`{${name}}`, () => String(value));
}
