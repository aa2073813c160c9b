// The admin console's own texts beyond the user, audit, overview and funnel
// keys of the general dictionary.
import type { PairTable } from './pairs';

export const adminTexts: PairTable = {
  'admin.exportTitle': ['Export CSV', '导出 CSV'],
  'admin.range': ['Range', '时间范围'],
  'admin.nav': ['Admin', '管理'],
  'admin.textCut': ['Cut at {n} characters: the rest was left out.', '已截断为 {n} 个字符，其余部分已省略。'],
  'admin.nav.overview': ['Overview', '概览'],
  'admin.nav.content': ['Content', '内容'],
  'admin.nav.plugins': ['Plugins', '插件'],
  'admin.nav.users': ['Users', '用户'],
  'admin.nav.audit': ['Audit Log', '审计日志'],
  'admin.nav.funnel': ['Funnel', '转化漏斗'],
  'admin.nav.settings': ['Settings', '设置'],
  'admin.plugins.title': ['Plugins', '插件'],
  'admin.plugins.desc': ['The plugin list, categories and Market visibility in one place.', '在一处管理插件列表、分类与 Market 可见度。'],
  'admin.plugins.new': ['New Plugin', '新建插件'],
  'admin.plugins.loading': ['Loading plugins...', '正在加载插件...'],
  'admin.plugins.noResults': ['No results found.', '没有找到结果。'],
  'admin.plugins.none': ['No plugins yet.', '还没有插件。'],
  'admin.plugins.colPlugin': ['Plugin', '插件'],
  'admin.plugins.colPublished': ['Published', '发布状态'],
  'admin.plugins.colActions': ['Actions', '操作'],
  'admin.plugins.published': ['Published', '已发布'],
  'admin.plugins.hidden': ['Hidden', '已隐藏'],
  'admin.plugins.edit': ['Edit', '编辑'],
};
