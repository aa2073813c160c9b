// The admin console: the gate (administrators only), the side bar and the
// selected panel, with the plugin editor overlay kept mounted beside them.
import { useState } from 'react';
import { useAuthStore } from '@/domain/auth';
import { t, useLang } from '@/shared/i18n';
import { ScrollArea } from '@/shared/ui';
import { PluginEditor } from '../plugins/PluginEditor';
import { ContentPanelSlot } from './ContentPanelSlot';
import { ADMIN_PANELS, type AdminPanelId } from './panels';

export default function AdminConsole() {
  useLang();
  // Another window's sign-in change restores the session again: a console
  // already open stays (with its unsaved forms) until the answer says otherwise.
  const restoring = useAuthStore((s) => s.isBootstrapping && !s.user);
  const isAdmin = useAuthStore((s) => Boolean(s.user?.isAdmin));
  const [panel, setPanel] = useState<AdminPanelId>('content');
  // Kept here so a switch to another panel does not lose the content editor's place.
  const [editingContentId, setEditingContentId] = useState<string | null>(null);
  const [cropContentId, setCropContentId] = useState<string | null>(null);

  if (restoring) return <p className="p-8 text-sm text-neutral-400">{t('common.loading')}</p>;
  if (!isAdmin) {
    return (
      <p role="alert" className="p-8 text-sm text-neutral-300" data-testid="admin-unauthorized">
        {t('admin.unauthorized')}
      </p>
    );
  }
  const Panel = ADMIN_PANELS.find((p) => p.id === panel)?.view;
  return (
    <div className="flex h-full min-h-0" data-testid="admin-console">
      <nav aria-label={t('admin.nav')} className="flex w-44 shrink-0 flex-col gap-1 border-r border-white/6 p-3">
        {ADMIN_PANELS.map((p) => (
          <button
            key={p.id}
            type="button"
            aria-current={p.id === panel ? 'page' : undefined}
            onClick={() => setPanel(p.id)}
            className={`rounded-lg px-3 py-2 text-left text-sm transition-colors ${
              p.id === panel ? 'bg-white/10 font-medium text-white' : 'text-neutral-400 hover:bg-white/5 hover:text-neutral-100'
            }`}
          >
            {t(p.labelKey)}
          </button>
        ))}
      </nav>
      <ScrollArea className="min-w-0 flex-1">
        <div className="p-6">
          {panel === 'content' ? (
            <ContentPanelSlot
              editingContentId={editingContentId}
              cropContentId={cropContentId}
              setEditingContentId={setEditingContentId}
              setCropContentId={setCropContentId}
            />
          ) : (
            Panel && <Panel />
          )}
        </div>
      </ScrollArea>
      <PluginEditor />
    </div>
  );
}
