// The popout windows: their kinds, how one is opened or retargeted, how a
// popout reads its address, and the frame every popout draws.
export {
  findPopout,
  openAdminPopout,
  openArchivePopout,
  openArticlePopout,
  openPluginDetailPopout,
  openPopout,
  openStory,
} from './openPopout';
export {
  adminSpec,
  archiveSpec,
  articleSpec,
  isStoryRef,
  pluginDetailSpec,
  POPOUT_LABEL_PREFIX,
  popoutLabel,
  storyWithoutBlocks,
} from './popoutKinds';
export type { PopoutKind, PopoutSpec, StoryRef } from './popoutKinds';
export { parsePopoutQuery } from './popoutQuery';
export type { PopoutQuery } from './popoutQuery';
export { closeThisWindow, PopoutFrame } from './PopoutFrame';
