import { describe, expect, it } from 'vitest';
import { normalizeCatalogPlugin } from '@/domain/catalog';
import type { InstallationRecord } from '@/domain/installs';
import { filterMarket, initialMarketFilters, type MarketFilters } from './marketFilters';

const plugins = [
  { slug: 'a', name: 'Film Look', description: 'Print response', tags: ['Look'], type: 'DCTL', latestVersion: '9.0.0' },
  { slug: 'b', name: 'Night Stills', description: 'Blue hour', tags: ['night'], type: 'POWERGRADE', latestVersion: '10.0.0' },
  { slug: 'c', name: 'Teal', description: 'Two looks', tags: [], type: 'LUT', latestVersion: '2.0.1' },
  { slug: 'd', name: 'Grade Tool', description: 'A script', tags: [], type: 'SCRIPT', latestVersion: '1.0.0' },
].map(normalizeCatalogPlugin);
const installed = [{ pluginId: 'c', status: 'installed' }, { pluginId: 'a', status: 'removed' }] as InstallationRecord[];

describe('the Market filters', () => {
  it.each<[string, Partial<MarketFilters>, string[]]>([
    ['nothing chosen keeps the server order', {}, ['a', 'b', 'c', 'd']],
    ['search in names, any case', { search: '  FILM ' }, ['a']],
    ['search in descriptions', { search: 'blue' }, ['b']],
    ['search in tags', { search: 'look' }, ['a', 'c']],
    ['a match never spans two fields', { search: 'stillsblue' }, []],
    ['Apps selects the APP type: PowerGrade stills and scripts', { type: 'Apps' }, ['b', 'd']],
    ['PowerGrade selects the PowerGrade records among them', { type: 'PowerGrade' }, ['b']],
    ['installed', { status: 'installed' }, ['c']],
    ['not installed counts a removed record', { status: 'notInstalled' }, ['a', 'b', 'd']],
    ['newest compares versions by their numbers', { sort: 'newest' }, ['b', 'a', 'c', 'd']],
  ])('%s', (_, change, ids) => {
    expect(filterMarket(plugins, installed, { ...initialMarketFilters, ...change }).map((p) => p.id)).toEqual(ids);
  });
});
