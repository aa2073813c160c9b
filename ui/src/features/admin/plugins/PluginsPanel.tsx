// Plugins: the catalogue as the admin routes list it, a search on the page
// and the editor overlay for a new or an existing plugin.
import { useEffect, useState } from 'react';
import { t, useLang } from '@/shared/i18n';
import { Badge, Button } from '@/shared/ui';
import { AdminTable, PanelHeader, TD } from '../console/PanelHeader';
import { useAdminPluginStore } from './adminPluginStore';

export function PluginsPanel() {
  useLang();
  const { plugins, loading, error, loadPlugins, openPanel } = useAdminPluginStore();
  const [search, setSearch] = useState('');
  useEffect(() => {
    if (useAdminPluginStore.getState().plugins.length === 0) void loadPlugins();
  }, [loadPlugins]);

  const needle = search.trim().toLowerCase();
  const rows = needle ? plugins.filter((p) => [p.name, p.slug, p.type].join(' ').toLowerCase().includes(needle)) : plugins;
  return (
    <section>
      <PanelHeader title={t('admin.plugins.title')} desc={t('admin.plugins.desc')}>
        <Button variant="primary" onClick={() => openPanel(null)}>{t('admin.plugins.new')}</Button>
      </PanelHeader>
      <input
        type="search"
        aria-label={t('market.searchLabel')}
        placeholder={t('market.searchPlaceholder')}
        value={search}
        onChange={(e) => setSearch(e.target.value)}
        className="mb-4 h-10 w-72 rounded-lg border border-white/10 bg-black/30 px-3 text-sm text-neutral-100 outline-none placeholder:text-neutral-600 focus:ring-2 focus:ring-amber-200/40"
      />
      <AdminTable
        loading={loading && plugins.length === 0 && t('admin.plugins.loading')}
        error={plugins.length === 0 ? error : null}
        empty={rows.length === 0 && (needle ? t('admin.plugins.noResults') : t('admin.plugins.none'))}
        columns={[t('admin.plugins.colPlugin'), t('market.typeLabel'), t('detail.version'), t('admin.plugins.colPublished'), t('admin.plugins.colActions')]}
      >
        {rows.map((p) => (
          <tr key={p.id} data-testid="admin-plugin-row">
            <td className={`${TD} font-medium text-neutral-100`} data-user-content>{p.name}</td>
            <td className={TD}>{p.type}</td>
            <td className={TD}>{p.version || p.latestVersion || '—'}</td>
            <td className={TD}>{p.isPublished ? <Badge tone="success">{t('admin.plugins.published')}</Badge> : <Badge>{t('admin.plugins.hidden')}</Badge>}</td>
            <td className={TD}>
              <Button variant="ghost" className="px-2 py-1 text-xs" onClick={() => openPanel(p.id)}>{t('admin.plugins.edit')}</Button>
            </td>
          </tr>
        ))}
      </AdminTable>
    </section>
  );
}
