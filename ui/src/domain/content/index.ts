// Hub content: posts, note blocks and their rendering, read by the Hub, the
// Market and Manager side cards and the admin editor.
export type * from './model/hubPost';
export * from './model/hubConstants';
export {
  checkEmbedAddress,
  checkImageAddress,
  checkLinkAddress,
  checkWebAddress,
  DEFAULT_EMBED_HOSTS,
  usableAddress,
} from './model/addresses';
export { boundNoteBlocks, CUT_NOTICE_TEXT, NOTE_LIMITS } from './model/noteBlocks';
export { boundHtml, boundHtmlTree, boundPlainText, CUT_NOTICE_HTML, HTML_LIMITS } from './model/htmlBounds';
export { POST_TEXT_LIMITS } from './model/postTexts';
export { entryFromPost, FALLBACK_COVERS, postFromEntry, sortOrderOf } from './model/postConversions';
export { mergeServerPosts } from './model/mergePosts';
export { buildHubLayout, sideStories, type HubLayout } from './model/hubLayout';
export { marketRailStories } from './model/marketRail';
export { notionHtmlParser } from './notion/notionHtmlParser';
export { hubDemoContent } from './demo/hubDemoContent';
export { fetchVideoView, syncPostToServer, type SyncResult } from './api/contentApi';
export {
  CONTENT_POSTS_STORAGE_KEY,
  reloadPostsFromStorageAndServer,
  useContentPostStore,
} from './stores/contentPostStore';
export { useContentEntryStore } from './stores/contentEntryStore';
export { useMarketingStore } from './stores/marketingStore';
export { sanitizeNoteHtml } from './render/sanitizeNoteHtml';
export { openLinksOutside, openOutside } from './render/outsideLinks';
export { NoteRenderer, storyBlocks } from './render/NoteRenderer';
export { toneColours, type ToneColours } from './render/tones';
export { STORY_ROTATE_MS, useStoryRotation } from './stories/useStoryRotation';
export { selectOnKey, storyButtonProps } from './stories/selectKeys';
export { CroppedImage } from './stories/CroppedImage';
export { CONTENT_CHANGED_EVENT, contentSyncChannel, loadContentAtStart } from './contentSync';
