// The settings dictionary: the settings and support screens, the donation
// panel and the update prompt. Each key holds its English and Chinese text.
import type { PairTable } from './pairs';

export const settingsTexts: PairTable = {
  'settings.title': ['Settings', '设置'],
  'settings.close': ['Close settings', '关闭设置'],
  'settings.pathUpdated': ['{KIND} path updated', '{KIND} 路径已更新'],
  'settings.pathSaveFailed': ['Could not save the {KIND} path: {reason}', '无法保存 {KIND} 路径：{reason}'],
  'settings.langSaveFailed': ['Could not save the language: {reason}', '无法保存语言设置：{reason}'],
  'updates.upToDate': ["You're up to date", '已是最新版本'],
  'updates.availableTitle': ['Update available', '有可用更新'],
  'updates.readyToInstall': ['kivotek v{version} is ready to install.', 'kivotek v{version} 已可安装。'],
  'updates.later': ['Later', '稍后'],
  'updates.downloadRestart': ['Download & Restart', '下载并重启'],
  'updates.downloadingTitle': ['Downloading update', '正在下载更新'],
  'updates.downloadingText': ['{percent}% — the app will restart automatically.', '{percent}% — 完成后应用将自动重启。'],
  'updates.failedTitle': ['Update failed', '更新失败'],
  'updates.close': ['Close', '关闭'],
  'updates.notes': ['Release notes', '更新说明'],
  'updates.checkFailed': ['Update check failed: {reason}', '检查更新失败：{reason}'],
  'updates.notInDesktop': ['not running in the desktop app', '未在桌面应用中运行'],
  'updates.noResponse': ['no response from update server', '更新服务器没有响应'],
  'updates.blocked': ['Update blocked: {reason}', '无法更新：{reason}'],
  'updates.installNotInDesktop': ['Update failed: not running in the desktop app', '更新失败：未在桌面应用中运行'],
  'updates.noLongerAvailable': ['Update no longer available', '此更新已不再提供'],
  'coffee.officialSite': ['Official site', '官方网站'],
};
