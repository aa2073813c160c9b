// Where the content panel goes: it receives the frame's editing state so an
// open editor survives a switch to another panel.
import { Newspaper } from 'lucide-react';
import { t } from '@/shared/i18n';
import { EmptyState } from '@/shared/ui';

export interface ContentPanelProps {
  editingContentId: string | null;
  cropContentId: string | null;
  setEditingContentId: (id: string | null) => void;
  setCropContentId: (id: string | null) => void;
}

export function ContentPanelSlot(props: ContentPanelProps) {
  void props;
  return <EmptyState icon={<Newspaper className="h-6 w-6" />} title="Content" hint={t('admin.contentPending')} />;
}
