// The Market and plugin detail dictionary: texts of the catalogue screens
// beyond the shared market./detail. keys. Each key holds English and Chinese.
import type { PairTable } from './pairs';

export const marketTexts: PairTable = {
  'market.searchPlaceholder': ['Search plugins...', '搜索插件...'],
  'market.searchLabel': ['Search plugins', '搜索插件'],
  'market.trashTitle': ['Move "{name}" to Trash?', '将“{name}”移到回收站？'],
  'market.trashMessage': [
    'The plugin files will be moved to your Trash — recoverable until you empty it. You can re-download from Market anytime.',
    '插件文件将移到回收站，清空前都可以恢复。之后也可以随时从 Market 重新下载。',
  ],
  'market.trashConfirm': ['Move to Trash', '移到回收站'],
  'market.offlineCopy': ['Offline — showing the catalogue saved {time}', '离线中——显示 {time} 保存的目录'],
  'market.offlineEmpty': ['Offline — the catalogue could not be reached', '离线中——无法连接目录服务器'],
  'market.count': ['{count} plugins', '{count} 个插件'],
  'market.phaseDownloading': ['Downloading {percent}', '下载中 {percent}'],
  'market.phaseVerifying': ['Verifying…', '校验中…'],
  'market.phaseInstalling': ['Installing…', '安装中…'],
  'market.phaseFailed': ['Failed: {message}', '失败：{message}'],
  'market.largeWaiting': ['Waiting for approval — open View', '等待确认——请打开“查看”'],
  'market.stories': ['From the Hub', '来自 Hub'],
  'trust.official': ['Official', '官方'],
  'trust.verified': ['Verified', '已验证'],
  'trust.local': ['Local', '本地'],
  'trust.unverified': ['Unverified', '未验证'],
  'trust.deprecated': ['Deprecated', '已弃用'],
  'detail.faq': ['FAQ', '常见问题'],
  'detail.defaultLead': ['Short plugin summary with trust, install state, and workflow fit.', '插件简介：可信度、安装状态与适用流程。'],
  'detail.beforeAfter': ['Before / After', '前 / 后'],
  'detail.hoverCompare': ['Hover to compare.', '悬停以对比。'],
  'detail.sliderHint': ['One frame, split reveal. No separate before/after cards.', '同一画面分屏呈现，无需分开的前后卡片。'],
  'detail.dragDivider': ['Drag comparison divider', '拖动对比分隔线'],
  'detail.video': ['Video', '视频'],
  'detail.trust': ['Trust', '可信度'],
  'detail.closeDetail': ['Close', '关闭'],
};
