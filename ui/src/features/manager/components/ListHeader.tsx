// The list view's header; a column header pressed and released over another
// moves it there, and the headers slide to their new places.
import { Fragment, useLayoutEffect, useRef, useState } from 'react';
import { t } from '@/shared/i18n';
import { moveColumn, type ColumnId } from '../lib/columnLayout';
import { COLUMN_WIDTH } from './FileRow';

const HEADER_TEXT: Record<ColumnId, string> = {
  'type-capsule': 'mgr.colType',
  name: 'mgr.colName',
  tags: 'mgr.colTags',
  status: 'mgr.colStatus',
  date: 'mgr.colDate',
  size: 'mgr.colSize',
};

interface ListHeaderProps {
  columns: readonly ColumnId[];
  multiSelect: boolean;
  onReorder: (next: ColumnId[]) => void;
}

export function ListHeader({ columns, multiSelect, onReorder }: ListHeaderProps) {
  const [dragged, setDragged] = useState<ColumnId | null>(null);
  const [target, setTarget] = useState<ColumnId | null>(null);
  const cells = useRef(new Map<ColumnId, HTMLDivElement>());
  const before = useRef<Map<ColumnId, number> | null>(null);

  useLayoutEffect(() => {
    const old = before.current;
    before.current = null;
    if (!old) return;
    for (const [id, el] of cells.current) {
      const dx = (old.get(id) ?? 0) - el.getBoundingClientRect().left;
      if (Math.abs(dx) < 1) continue;
      el.animate([{ transform: `translateX(${dx}px)` }, { transform: 'translateX(0)' }], { duration: 200, easing: 'ease' });
    }
  }, [columns]);

  const start = (column: ColumnId) => {
    setDragged(column);
    const onUp = (e: MouseEvent) => {
      window.removeEventListener('mouseup', onUp);
      const over = (e.target as Element | null)?.closest?.('[data-col-header]')?.getAttribute('data-col-header') as ColumnId | null;
      setDragged(null);
      setTarget(null);
      if (over && over !== column) {
        before.current = new Map([...cells.current].map(([id, el]) => [id, el.getBoundingClientRect().left]));
        onReorder(moveColumn(columns, column, over));
      }
    };
    window.addEventListener('mouseup', onUp);
  };

  return (
    <div role="row" data-list-header className="flex h-8 items-center gap-2 border-b border-white/8 px-2 text-[11px] font-medium tracking-wide text-neutral-500 uppercase select-none">
      {multiSelect && <span className="w-3.5 shrink-0" />}
      <span className="w-[18px] shrink-0" />
      {columns.map((column, i) => {
        const marked = dragged && target === column && column !== dragged;
        const side = marked ? (columns.indexOf(dragged) < i ? 'border-r-2 border-r-amber-300' : 'border-l-2 border-l-amber-300') : '';
        return (
          <Fragment key={column}>
            {i > 0 && <span className="h-3 w-px shrink-0 bg-white/10" />}
            <div
              role="columnheader"
              data-col-header={column}
              ref={(el) => {
                if (el) cells.current.set(column, el);
                else cells.current.delete(column);
              }}
              onMouseDown={(e) => {
                if (e.button === 0) start(column);
              }}
              onMouseMove={() => dragged && setTarget(column)}
              className={`${COLUMN_WIDTH[column]} cursor-grab truncate ${dragged === column ? 'text-amber-200' : ''} ${side}`}
            >
              {t(HEADER_TEXT[column])}
            </div>
          </Fragment>
        );
      })}
      <span className="w-8 shrink-0" />
    </div>
  );
}
