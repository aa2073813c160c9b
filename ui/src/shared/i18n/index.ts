export {
  applyLang,
  getLang,
  isLang,
  LANG_CHANGED_EVENT,
  registerDict,
  setLang,
  subscribeLang,
  t,
} from './lang';
export type { Lang } from './lang';
export { useLang } from './useLang';
