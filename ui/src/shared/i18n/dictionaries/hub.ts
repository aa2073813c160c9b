// The Hub's own texts beyond the general dictionary's hub group: empty and
// no-match states of the Hub page, the archive and the article.
import type { PairTable } from './pairs';

export const hubTexts: PairTable = {
  'hub.emptyTitle': ['Nothing to read yet', '暂时没有内容'],
  'hub.defaultReadTime': ['3 min read', '3 分钟阅读'],
  'hub.emptyHint': ['New notes, tutorials and release stories appear here once they are published.', '新的笔记、教程和发布动态发布后会出现在这里。'],
  'hub.archiveEmpty': ['No posts in the archive yet.', '归档中还没有文章。'],
  'hub.noMatches': ['No posts match “{query}”.', '没有与“{query}”匹配的文章。'],
  'hub.noNotes': ['This story has no notes here yet.', '这篇内容暂时没有正文。'],
  'hub.readFullPage': ['Read the full page', '阅读完整页面'],
  'hub.play': ['Play', '播放'],
  'hub.pause': ['Pause', '暂停'],
  'hub.mute': ['Mute', '静音'],
  'hub.unmute': ['Sound on', '打开声音'],
  'hub.storyCount': ['{count} posts', '{count} 篇文章'],
};
