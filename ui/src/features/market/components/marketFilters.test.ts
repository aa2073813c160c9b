import { describe, expect, it } from 'vitest';
import { normalizeCatalogPlugin } from '@/domain/catalog';
import type { InstallationRecord } from '@/domain/installs';
import { filterMarket, initialMarketFilters, type MarketFilters } from './marketFilters';

const plugins = [
  { slug: 'a', name: 'Film Look', description: 'Print response', tags: ['Look'], type: 'DCTL', latestVersion: '9.0.0' },
  { slug: 'b', name: 'Night Stills', description: 'Blue hour', tags: ['night'], type: 'POWERGRADE', latestVersion: '10.0.0' },
  { slug: 'c', name: 'Teal', description: 'Two looks', tags: [], type: 'LUT', latestVersion: '2.0.1' },
].map(normalizeCatalogPlugin);
const installed = [{ pluginId: 'c', status: 'installed' }, { pluginId: 'a', status: 'removed' }] as InstallationRecord[];

describe('the Market filters', () => {
  it.each<[string, Partial<MarketFilters>, string[]]>([
    ['nothing chosen keeps the server order', {}, ['a', 'b', 'c']],
    ['search in names, any case', { search: '  FILM ' }, ['a']],
    ['search in descriptions', { search: 'blue' }, ['b']],
    ['search in tags', { search: 'look' }, ['a', 'c']],
    ['a match never spans two fields', { search: 'stillsblue' }, []],
    ['Apps selects the APP type', { type: 'Apps' }, ['b']],
    ['PowerGrade matches no record', { type: 'PowerGrade' }, []],
    ['installed', { status: '已经安装' }, ['c']],
    ['not installed counts a removed record', { status: '未安装' }, ['a', 'b']],
    ['newest compares versions by their numbers', { sort: '新的' }, ['b', 'a', 'c']],
  ])('%s', (_, change, ids) => {
    expect(filterMarket(plugins, installed, { ...initialMarketFilters, ...change }).map((p) => p.id)).toEqual(ids);
  });
});
