import { forwardRef, type DragEventHandler, type MouseEventHandler, type ReactNode } from 'react';

interface VisualCardProps {
  className?: string;
  children?: ReactNode;
  draggable?: boolean;
  onMouseDown?: MouseEventHandler<HTMLDivElement>;
  onContextMenu?: MouseEventHandler<HTMLDivElement>;
  onDragStart?: DragEventHandler<HTMLDivElement>;
}

/** The card container the views share; "m10-visual-card" is the style sheet's hook. */
export const VisualCard = forwardRef<HTMLDivElement, VisualCardProps>(function VisualCard(
  { className = '', children, draggable, onMouseDown, onContextMenu, onDragStart },
  ref,
) {
  return (
    <div
      ref={ref}
      className={`m10-visual-card ${className}`.trim()}
      draggable={draggable}
      onMouseDown={onMouseDown}
      onContextMenu={onContextMenu}
      onDragStart={onDragStart}
    >
      {children}
    </div>
  );
});
