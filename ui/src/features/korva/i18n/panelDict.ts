// The KORVA+ panel's own two-language dictionary, separate from the page's:
// the panel speaks the program's language until its own switch is used; that
// choice is kept under kivo_nt_lang.
import { useSyncExternalStore } from 'react';
import { getLang, subscribeLang } from '@/shared/i18n';
import { KORVA_KEYS, browserStorage } from '../lib/panelStorage';

export type PanelLang = 'en' | 'zh';

type Pairs = Record<string, readonly [en: string, zh: string]>;

const PAIRS: Pairs = {
  connected: ['Connected', '已连接'],
  disconnected: ['Disconnected', '未连接'],
  addGroup: ['+ Group', '新建组'],
  refresh: ['Refresh', '刷新'],
  batch: ['Batch', '批量'],
  allClips: ['(All clips)', '(所有素材)'],
  nodes: ['Nodes', '节点'],
  noGroups: ['No groups yet', '暂无开关组'],
  noGroupsHint: [
    'Click "+ Group", then pick the nodes it should switch.',
    '点击「新建组」，再选择要开关的节点。',
  ],
  save: ['Save', '保存'],
  loaded: ['Preset loaded ✓', '已载入'],
  saved: ['Preset saved ✓', '预设已保存 ✓'],
  addPreset: ['Add New Preset', '添加新预设'],
  renamePreset: ['Rename', '重命名'],
  deletePreset: ['Delete', '删除'],
  noPreset: ['No presets', '暂无预设'],
  presets: ['Presets', '预设'],
  keyLabel: ['Key:', '快捷键:'],
  setHk: ['Set shortcut', '请设定快捷键'],
  clickToSetHk: ['Click to set shortcut', '点击设定快捷键'],
  conflict: ['Conflict', '冲突'],
  conflictUnknown: ['Resolve shortcut conflict', '达芬奇快捷键冲突'],
  pressKey: ['Press key...', '按下按键...'],
  bareKeyRejected: ['⚠ This key would trigger while typing — disabled.', '⚠ 该快捷键在打字时会误触，已禁用。'],
  bareKeyHint: ['add a modifier, e.g. Shift+1', '请加修饰键，例如 Shift+1'],
  hkConflictBlocked: [
    'Conflicts with a Resolve shortcut (Windows would steal this key). Assignment cancelled — pick another',
    '与达芬奇快捷键冲突（Windows 会吃掉该键），已取消分配，请换一个',
  ],
  windowOnly: ['Window only', '仅窗口内'],
  windowOnlyHint: [
    'This key could not be claimed system-wide (another program holds it, or it cannot be bound globally). It works only while this window is in front.',
    '该按键无法注册为全局快捷键（被其他程序占用或无法全局绑定），只在本窗口位于前台时有效。',
  ],
  group_tog: ['Group Tree Mode', '群组节点树模式'],
  'lvl.group_pre': ['Pre-Clip Group', '片段前群组'],
  'lvl.clip': ['Clip', '片段'],
  'lvl.group_post': ['Post-Clip Group', '片段后群组'],
  'lvl.timeline': ['Timeline', '时间线'],
  sysPerm: ['System', '系统权限'],
  granted: ['Granted', '已授权'],
  denied: ['Needed', '未授权'],
  permWarn: ['Authorize KORVA+ to use global hotkeys (app may need restart)', '需要授权才能使用全局快捷键（可能需要重启软件）'],
  accLabel: ['Accessibility', '辅助使用 (Accessibility)'],
  inputMonLabel: ['Input Monitoring', '输入监控 (Input Monitoring)'],
  settingsBtn: ['Settings', '前往设置'],
  masterHk: ['Hotkeys', '快捷键'],
  masterHkOn: ['Master: On', '总开关：开'],
  masterHkOff: ['Master: Off', '总开关：关'],
  masterHkHint: [
    'Global hotkey master switch. Turn off to stop KORVA+ shortcuts from responding (also toggleable from the tray menu).',
    '全局快捷键总开关。关闭后 KORVA+ 的快捷键不再响应（托盘菜单也可切换）。',
  ],
  rename: ['Rename', '重命名'],
  delete: ['Delete', '删除'],
  confirmDelete: ['Confirm delete', '确认删除'],
  collapse: ['Collapse', '收起'],
  expand: ['Expand', '展开'],
  groupSwitch: ['Group on/off', '组开关'],
  howToUse: ['How to use', '使用说明'],
  contact: ['Contact', '联系'],
  language: ['Language', '语言'],
  dragToReorder: ['Drag to reorder', '拖动排序'],
  savePresetTitle: ['Save to the active preset', '保存到当前预设'],
  presetNamePlaceholder: ['Preset name', '预设名称'],
  deletePresetTitle: ['Delete preset', '删除预设'],
  deletePresetConfirm: ['Delete preset "{name}"?', '删除预设「{name}」？'],
  cancel: ['Cancel', '取消'],
  presetsUnavailable: ['Presets unavailable', '无法读取预设'],
  presetsUnavailableHint: [
    'The preset folder could not be listed, so nothing was loaded or saved. Your presets on disk are untouched.',
    '无法读取预设文件夹，因此没有载入或保存任何内容。磁盘上的预设保持不变。',
  ],
  presetsBadReply: ['The preset folder did not answer a list of names.', '预设文件夹返回的不是名称列表。'],
  loadFailed: ['Preset "{name}" could not be loaded:', '无法载入预设「{name}」：'],
  saveFailed: ['Preset "{name}" could not be saved:', '无法保存预设「{name}」：'],
  notSaving: [
    'Changes are not being saved: preset "{name}" could not be read, so its file is left as it is. Press Save to replace it with these groups, or add them as a new preset.',
    '更改未被保存：无法读取预设「{name}」，其文件保持不变。点击「保存」用当前的组替换它，或将它们添加为新预设。',
  ],
  retry: ['Try again', '重试'],
  loading: ['Loading presets…', '正在读取预设…'],
  notConnectedHint: [
    'Resolve is not reachable: start DaVinci Resolve with a project open, then press Refresh.',
    '无法连接达芬奇：请打开达芬奇并载入项目，然后点击「刷新」。',
  ],
  h1: ['① Refresh', '① 刷新'],
  h1d: [
    'Reads the node graph of the current clip, its colour groups and the timeline from Resolve. Press it after you change clips or add nodes.',
    '从达芬奇读取当前片段、其颜色群组和时间线的节点图。切换片段或添加节点后请点击。',
  ],
  h2: ['② Connection Status', '② 连接状态'],
  h2d: [
    'The dot is full while Resolve answers and faded when it does not. The panel checks every 10 seconds.',
    '达芬奇有响应时圆点为实心，无响应时变淡。面板每 10 秒检查一次。',
  ],
  h3: ['③ Global Hotkeys', '③ 全局快捷键'],
  h3d: [
    'Global hotkeys act while Resolve is the window in front. A combination that another program already holds is marked and works only inside this window.',
    '全局快捷键在达芬奇位于前台时生效。已被其他程序占用的组合会被标记，只在本窗口内有效。',
  ],
  h4: ['④ Add a Group', '④ 新建组'],
  h4d: ['"+ Group" adds a card. A group is a set of nodes that you switch together.', '「新建组」会添加一张卡片。一个组是一起开关的一组节点。'],
  h5: ['⑤ Group Card', '⑤ 组卡片'],
  h5d: [
    'The arrow collapses the card; the pencil (or a double-click on the name) renames it.',
    '箭头可收起卡片；铅笔（或双击名称）可重命名。',
  ],
  h6: ['⑥ Toggle Switch', '⑥ 开关'],
  h6d: [
    'Switches every selected node of the group on or off. A red badge marks a hotkey that Resolve also uses.',
    '开关组内所有选中的节点。红色标记表示该快捷键与达芬奇自身的快捷键冲突。',
  ],
  h7: ['⑦ Hotkey Badge', '⑦ 快捷键标记'],
  h7d: [
    'Click the badge, then press a combination with a modifier, e.g. <kbd>Shift</kbd>+<kbd>1</kbd>. <kbd>Esc</kbd> cancels.',
    '点击标记，再按下带修饰键的组合，例如 <kbd>Shift</kbd>+<kbd>1</kbd>。<kbd>Esc</kbd> 取消。',
  ],
  h7note: [
    'A combination that Resolve already uses is refused, because Resolve would receive it first.',
    '达芬奇已占用的组合会被拒绝，因为它会先被达芬奇接收。',
  ],
  h8: ['⑧ Node Capsule & Batch', '⑧ 节点胶囊与批量'],
  h8d: ['Click the node capsules to put nodes into the group. The Batch box applies the group to every clip.', '点击节点胶囊把节点加入组。勾选「批量」会作用于所有片段。'],
  h9: ['⑨ Batch Mode', '⑨ 批量模式'],
  h9d: [
    'Batch mode switches the same node numbers on every clip of the timeline: handy for heavy effects such as noise reduction.',
    '批量模式会开关时间线上每个片段相同编号的节点，适合降噪等耗时效果。',
  ],
  h10: ['⑩ Presets', '⑩ 预设'],
  h10d: [
    'Presets keep a whole set of groups on disk. Changes are saved automatically to the active preset.',
    '预设把整套组保存在磁盘上。修改会自动保存到当前预设。',
  ],
  h11: ['💡 Tip — Debug Plugins', '💡 提示 — 调试插件'],
  h11d: [
    'Put debug tools (false colour, zebra) on dedicated timeline nodes and bind them to a group: one key shows and hides them everywhere.',
    '把调试工具（伪色、斑马纹）放在单独的时间线节点上并绑定到一个组：一个按键即可全局显示或隐藏。',
  ],
  h12: ['⑪ Group Tree Mode', '⑪ 群组节点树模式'],
  h12d: [
    'Shows the colour-group levels too. Resolve applies them in this order: pre-clip group, clip, post-clip group, timeline.',
    '同时显示颜色群组层级。达芬奇的处理顺序为：片段前群组、片段、片段后群组、时间线。',
  ],
  helpCta: ['Questions or ideas?', '有问题或建议？'],
  helpCtaBtn: ['Contact us', '联系我们'],
  contactTitle: ['Contact', '联系方式'],
  contactEmail: ['E-mail', '邮箱'],
  contactWebsite: ['Website', '网站'],
  contactCoffee: ['Buy us a coffee', '请我们喝杯咖啡'],
  contactCoffeeSub: ['Support KORVA+', '支持 KORVA+'],
  contactClose: ['Close', '关闭'],
};

function split(lang: 0 | 1): Record<string, string> {
  return Object.fromEntries(Object.entries(PAIRS).map(([key, pair]) => [key, pair[lang]]));
}

export const PANEL_DICT: Record<PanelLang, Record<string, string>> = { en: split(0), zh: split(1) };

// The panel's own choice, once its switch was used; until then it speaks
// the program's language.
function readChoice(): PanelLang | null {
  const stored = browserStorage.read(KORVA_KEYS.lang);
  return stored === 'en' || stored === 'zh' ? stored : null;
}

let chosen: PanelLang | null = readChoice();
const listeners = new Set<() => void>();

export function panelLang(): PanelLang {
  return chosen ?? getLang();
}

export function setPanelLang(lang: PanelLang): void {
  chosen = lang;
  browserStorage.write(KORVA_KEYS.lang, lang);
  for (const notify of [...listeners]) notify();
}

/** The text of `key` in the panel's language, then English, then the key itself. */
export function kt(key: string, vars?: Record<string, string | number>): string {
  let text = PANEL_DICT[panelLang()][key] ?? PANEL_DICT.en[key] ?? key;
  if (vars) for (const [name, value] of Object.entries(vars)) text = text.split(`{${name}}`).join(String(value));
  return text;
}

/** Re-renders the caller when the panel language (or the program's, while the panel follows it) changes. */
export function usePanelLang(): PanelLang {
  return useSyncExternalStore((notify) => {
    listeners.add(notify);
    const stopLang = subscribeLang(notify);
    return () => {
      listeners.delete(notify);
      stopLang();
    };
  }, panelLang);
}
