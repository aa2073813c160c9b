// The two-click delete control: "!" while pending, another look once armed.
import { Trash2 } from 'lucide-react';
import { kt } from '../i18n/panelDict';

interface DeleteControlProps {
  pending: boolean;
  armed: boolean;
  onClick: () => void;
  idleTitle: string;
  testId?: string;
}

export function DeleteControl({ pending, armed, onClick, idleTitle, testId }: DeleteControlProps) {
  const look = armed
    ? 'bg-rose-500 text-white'
    : pending
      ? 'bg-rose-500/20 text-rose-300'
      : 'text-neutral-500 hover:bg-white/10 hover:text-rose-300';
  return (
    <button
      type="button"
      data-testid={testId}
      data-state={armed ? 'armed' : pending ? 'pending' : 'idle'}
      title={pending ? kt('confirmDelete') : idleTitle}
      aria-label={pending ? kt('confirmDelete') : idleTitle}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
      className={`flex h-6 w-6 shrink-0 items-center justify-center rounded-md text-xs font-bold transition ${look}`}
    >
      {pending ? '!' : <Trash2 className="h-3.5 w-3.5" />}
    </button>
  );
}
