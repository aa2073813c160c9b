// The overview's chart arithmetic.
import type { DatedCount } from '../api/adminTypes';

export interface TrendColumn {
  date: string;
  downloads: number;
  newUsers: number;
  /** Heights in per cent of the largest count of both series. */
  downloadsHeight: number;
  newUsersHeight: number;
}

export function trendColumns(downloads: DatedCount[], newUsers: DatedCount[]): TrendColumn[] {
  const d = new Map(downloads.map((c) => [c.date, c.count]));
  const u = new Map(newUsers.map((c) => [c.date, c.count]));
  const dates = [...new Set([...d.keys(), ...u.keys()])].sort();
  const max = Math.max(1, ...downloads.map((c) => c.count), ...newUsers.map((c) => c.count));
  return dates.map((date) => {
    const dc = d.get(date) ?? 0;
    const uc = u.get(date) ?? 0;
    return { date, downloads: dc, newUsers: uc, downloadsHeight: (dc / max) * 100, newUsersHeight: (uc / max) * 100 };
  });
}

/** The name of each listed plugin, from the admin plugin list by id or slug; an unknown id shows itself. */
export function topPluginNames(top: { pluginId: string; count: number }[], plugins: { id: string; slug: string; name: string }[]) {
  const names = new Map<string, string>();
  for (const p of plugins) {
    if (p.name) names.set(p.slug, p.name).set(p.id, p.name);
  }
  return top.map((p) => ({ ...p, name: names.get(p.pluginId) ?? p.pluginId }));
}

/** Each step's rate against the step before it, one decimal, halves up. */
export function stepRate(counts: number[], index: number): string {
  if (index === 0) return '100%';
  const previous = counts[index - 1];
  const rate = previous === 0 ? 0 : Math.round((counts[index] / previous) * 1000) / 10;
  return `${rate}% ↓`;
}

export const stepWidth = (count: number, first: number) => Math.max(2, first === 0 ? 0 : (count / first) * 100);
