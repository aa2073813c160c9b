// Readable labels of recorded actions and target types (Chinese for the
// Chinese interface, English otherwise; unknown values show as they are),
// and the UTC time format of the admin tables.
import { getLang } from '@/shared/i18n';

const ACTIONS: Record<string, readonly [string, string]> = {
  'auth.login': ['User login', '用户登录'],
  'auth.login_failed': ['Login failed', '登录失败'],
  'auth.register': ['New registration', '新用户注册'],
  'auth.bind': ['Identifier bound', '绑定登录标识'],
  'auth.change_email': ['Email changed', '更换邮箱'],
  'auth.change_phone': ['Phone changed', '更换手机号'],
  'auth.change_password': ['Password changed', '修改密码'],
  'auth.reset_password': ['Password reset', '重置密码'],
  'auth.totp_init': ['TOTP enabled', '开启动态口令'],
  'auth.totp_confirm': ['TOTP verified', '动态口令验证'],
  'auth.totp_disable': ['TOTP disabled', '关闭动态口令'],
  'admin.user.patch': ['User updated by admin', '管理员更新用户'],
  'admin.user.delete': ['User deleted by admin', '管理员删除用户'],
  'admin.plugin.create': ['Plugin created', '创建插件'],
  'admin.plugin.patch': ['Plugin updated', '更新插件'],
  'admin.package.upload': ['Package uploaded', '上传安装包'],
  'admin.navigation.create': ['Navigation created', '创建导航'],
  'admin.navigation.patch': ['Navigation updated', '更新导航'],
  'admin.navigation.delete': ['Navigation deleted', '删除导航'],
  'admin.marketing.create': ['Placement created', '创建营销位'],
  'admin.marketing.patch': ['Placement updated', '更新营销位'],
  'admin.marketing.delete': ['Placement deleted', '删除营销位'],
  'admin.content.create': ['Content created', '创建内容'],
  'admin.content.patch': ['Content updated', '更新内容'],
  'admin.content.delete': ['Content deleted', '删除内容'],
  'download.package': ['Plugin downloaded', '下载插件'],
  install: ['Installed', '安装插件'],
  app_launch: ['App launched', '打开应用'],
  content_view: ['Viewed content', '浏览内容'],
  download: ['Downloaded', '下载'],
  app_action: ['App action', '应用操作'],
};

const TARGET_TYPES: Record<string, readonly [string, string]> = {
  user: ['User', '用户'],
  plugin: ['Plugin', '插件'],
  content: ['Content', '内容'],
  navigation: ['Navigation', '导航'],
  marketing: ['Placement', '营销位'],
  package: ['Package', '安装包'],
};

export const AUDIT_TARGET_TYPES = Object.keys(TARGET_TYPES);

const pick = (table: Record<string, readonly [string, string]>, key: string) => {
  const pair = Object.hasOwn(table, key) ? table[key] : undefined;
  if (!pair) return key;
  return getLang() === 'zh' ? pair[1] : pair[0];
};

export const actionLabel = (action: string) => pick(ACTIONS, action);
export const targetTypeLabel = (type: string) => pick(TARGET_TYPES, type);

/** "YYYY-MM-DD HH:MM" in UTC from an ISO time. */
export const utcTime = (iso: string) => iso.slice(0, 16).replace('T', ' ');
export const utcDay = (iso: string) => iso.slice(0, 10);
