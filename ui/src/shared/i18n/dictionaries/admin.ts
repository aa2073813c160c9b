// The admin console's own texts beyond the user, audit, overview and funnel
// keys of the general dictionary.
import type { PairTable } from './pairs';

export const adminTexts: PairTable = {
  'admin.contentPending': ['Post editing arrives here with the content editor.', '文章编辑将随内容编辑器一起出现在这里。'],
  'admin.exportTitle': ['Export CSV', '导出 CSV'],
  'admin.range': ['Range', '时间范围'],
};
