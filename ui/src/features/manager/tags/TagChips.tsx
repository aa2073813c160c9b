// A plugin's tag chips; a chip toggles its tag in the Manager's highlights.
import { t } from '@/shared/i18n';
import { useTagStore, type Tag } from './tagStore';

const ACTIVE = '#62d2a2';

export function usePluginTags(pluginId: string): Tag[] {
  const tags = useTagStore((s) => s.tags);
  const ids = useTagStore((s) => s.pluginTags[pluginId]);
  return (ids ?? []).flatMap((id) => (tags[id] ? [tags[id]] : []));
}

interface TagChipsProps {
  tags: Tag[];
  highlights: readonly string[];
  onToggle: (tagId: string) => void;
  activeTitle: string;
}

export function TagChips({ tags, highlights, onToggle, activeTitle }: TagChipsProps) {
  return (
    <>
      {tags.map((tag) => {
        const active = highlights.includes(tag.id);
        const color = active ? ACTIVE : tag.color;
        return (
          <span
            key={tag.id}
            role="button"
            tabIndex={0}
            data-tag-chip={tag.name}
            data-active={active || undefined}
            title={active ? activeTitle : t('mgr.highlightTag')}
            onClick={(e) => {
              e.stopPropagation();
              onToggle(tag.id);
            }}
            onKeyDown={(e) => {
              if (e.key === 'Enter' || e.key === ' ') {
                e.preventDefault();
                onToggle(tag.id);
              }
            }}
            style={color ? { borderColor: color, color } : undefined}
            className="max-w-[9rem] cursor-pointer truncate rounded-full border border-white/15 px-2 py-0.5 text-[11px] leading-4 text-neutral-300 hover:bg-white/5"
          >
            {tag.name}
          </span>
        );
      })}
    </>
  );
}
