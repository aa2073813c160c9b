import { Component, type ErrorInfo, type ReactNode } from 'react';
import { AlertTriangle } from 'lucide-react';
import { Button } from './Button';

interface Props {
  name?: string;
  children: ReactNode;
}

interface State {
  error: Error | null;
}

/** Keeps a failing surface from taking the rest of the window with it. */
export class SurfaceErrorBoundary extends Component<Props, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error instanceof Error ? error : new Error(String(error ?? '')) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error(`[${this.props.name ?? 'Surface'}]`, error, info.componentStack);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="flex h-full w-full items-center justify-center p-8">
        <div role="alert" className="flex max-w-md flex-col items-center gap-3 rounded-2xl border border-white/10 bg-neutral-900/80 p-8 text-center">
          <AlertTriangle className="h-8 w-8 text-amber-300" aria-hidden />
          <h2 className="font-display text-lg font-semibold text-neutral-50">{`${this.props.name ?? 'Surface'} crashed`}</h2>
          <p className="text-sm text-neutral-400">{error.message || 'An unexpected error occurred.'}</p>
          <Button variant="primary" onClick={() => this.setState({ error: null })}>
            Reload
          </Button>
        </div>
      </div>
    );
  }
}
