// Settings: the Notion integration key. Only the server's masked form is
// ever shown; the typed key lives in the input alone until it is saved.
import { useCallback, useEffect, useState } from 'react';
import { apiErrorMessage } from '@/shared/api';
import { useLang } from '@/shared/i18n';
import { Button, toast } from '@/shared/ui';
import { adminApi } from '../api/adminApi';
import type { NotionKeyState } from '../api/adminTypes';
import { PanelHeader } from '../console/PanelHeader';

const SAVE_FAILED = '保存失败：Notion integration secret 以 secret_ 或 ntn_ 开头';

export function statusText(state: NotionKeyState | null): string {
  if (!state?.configured) return '未配置——从 Notion 后台复制 integration token 后保存';
  const where = state.source === 'db' ? ' · 数据库' : ' · 服务器环境变量';
  const updated = state.updatedAt ? ` · 更新于 ${new Date(state.updatedAt).toLocaleString('zh-CN')}` : '';
  return `已配置（${state.masked}${where})${updated}`;
}

export function SettingsPanel() {
  useLang();
  const [state, setState] = useState<NotionKeyState | null>(null);
  const [reading, setReading] = useState(true);
  const [input, setInput] = useState('');
  const [saving, setSaving] = useState(false);

  const read = useCallback(async () => {
    setReading(true);
    try {
      setState(await adminApi.notionKey());
    } catch (e) {
      toast.error(apiErrorMessage(e, '读取设置失败'));
    } finally {
      setReading(false);
    }
  }, []);
  useEffect(() => void read(), [read]);

  const save = async () => {
    if (saving) return;
    const value = input.trim();
    if (!value) {
      toast.error('先粘贴 Notion API key');
      return;
    }
    setSaving(true);
    try {
      const reply = await adminApi.saveNotionKey(value);
      toast.success(`已保存（${reply.masked}）`);
      setInput('');
      void read();
    } catch (e) {
      toast.error(apiErrorMessage(e, SAVE_FAILED));
    } finally {
      setSaving(false);
    }
  };

  return (
    // Its texts are Chinese whatever the interface language.
    <section lang="zh-CN">
      <PanelHeader title="Settings" desc="Notion 集成与后台配置。" />
      <div className="max-w-2xl rounded-xl border border-white/8 bg-white/2 p-5">
        <div className="mb-4 flex items-center justify-between">
          <h2 className="text-sm font-semibold text-neutral-100">Notion API Key</h2>
          <Button variant="ghost" title="刷新状态" onClick={() => void read()}>刷新</Button>
        </div>
        <div className="mb-3 flex gap-3 text-sm">
          <span className="w-20 shrink-0 text-neutral-500">当前状态</span>
          <span className="text-neutral-100" data-testid="notion-key-status">{reading ? '读取中…' : statusText(state)}</span>
        </div>
        <div className="mb-3 flex items-center gap-3 text-sm">
          <label htmlFor="notion-key" className="w-20 shrink-0 text-neutral-500">新 key</label>
          <input
            id="notion-key"
            type="password"
            autoComplete="off"
            value={input}
            placeholder="secret_xxxxxxxx 或 ntn_xxxxxxxx"
            onChange={(e) => setInput(e.target.value)}
            onKeyDown={(e) => e.key === 'Enter' && void save()}
            className="h-10 flex-1 rounded-lg border border-white/10 bg-black/30 px-3 text-neutral-100 outline-none placeholder:text-neutral-600 focus:ring-2 focus:ring-amber-200/40"
          />
          <Button variant="primary" disabled={saving} onClick={() => void save()}>{saving ? '保存中…' : '保存'}</Button>
        </div>
        <p className="text-xs leading-relaxed text-neutral-500">
          key 存在服务器数据库（只显示掩码）。换 key 在此直接改，立即生效，无需 SSH。 Notion 后台：Settings → Connections → 对应 integration → 复制 Internal Integration Secret。
        </p>
      </div>
    </section>
  );
}
