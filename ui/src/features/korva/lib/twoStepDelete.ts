// Two clicks delete: the first marks the item pending, 1.5 s later it is
// armed, and a click on the armed item deletes it; 3 s after the first
// click the mark is gone. One item is pending at a time.

export const ARM_AFTER_MS = 1500;
export const CLEAR_AFTER_MS = 3000;

export interface TwoStepState<K> {
  pending: K | null;
  armed: boolean;
}

export class TwoStepDelete<K> {
  private state: TwoStepState<K> = { pending: null, armed: false };
  private timers: ReturnType<typeof setTimeout>[] = [];

  constructor(private readonly onChange: (state: TwoStepState<K>) => void) {}

  get current(): TwoStepState<K> {
    return this.state;
  }

  /** True when this click deletes the item. */
  click(key: K): boolean {
    if (this.state.pending === key) {
      if (!this.state.armed) return false;
      this.clear();
      return true;
    }
    this.stopTimers();
    this.update({ pending: key, armed: false });
    this.timers = [
      setTimeout(() => this.update({ pending: key, armed: true }), ARM_AFTER_MS),
      setTimeout(() => this.clear(), CLEAR_AFTER_MS),
    ];
    return false;
  }

  clear(): void {
    this.stopTimers();
    if (this.state.pending !== null) this.update({ pending: null, armed: false });
  }

  dispose(): void {
    this.stopTimers();
  }

  private stopTimers() {
    for (const t of this.timers) clearTimeout(t);
    this.timers = [];
  }

  private update(next: TwoStepState<K>) {
    this.state = next;
    this.onChange(next);
  }
}
