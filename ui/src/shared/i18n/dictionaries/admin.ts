// The admin console's own texts beyond the user, audit, overview and funnel
// keys of the general dictionary.
import type { PairTable } from './pairs';

export const adminTexts: PairTable = {
  'admin.exportTitle': ['Export CSV', '导出 CSV'],
  'admin.range': ['Range', '时间范围'],
};
