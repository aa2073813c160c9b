// The shell's own texts: the tab bar, the popout frames and what each area
// shows until its screens arrive. Each key holds its English and Chinese text.
import type { PairTable } from './pairs';

export const shellTexts: PairTable = {
  'shell.sections': ['Sections', '栏目'],
  'shell.notifications': ['Notifications', '通知'],
  'shell.dismiss': ['Dismiss', '关闭'],
  'shell.toastCount': ['{count} times', '{count} 次'],
  'shell.minimize': ['Minimize', '最小化'],
  'shell.maximize': ['Maximize', '最大化'],
  'shell.restore': ['Restore', '还原'],
  'shell.closeWindow': ['Close', '关闭'],
  'shell.lookSync': ['Look sync', '调色同步'],
  'shell.remotePanel': ['Remote panel', '远程面板'],
  'shell.unknownPopout': ['This window has nothing to show.', '此窗口没有可显示的内容。'],
  'shell.noStories': ['No stories have been published here yet.', '这里还没有发布任何文章。'],
  'shell.storyNotesPending': ["The story's notes are not available in this build yet.", '此版本暂不能显示文章内容。'],
  'shell.noInstalledPlugins': ['Plugins you install appear here.', '你安装的插件会显示在这里。'],
};
