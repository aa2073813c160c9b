// A rarely opened overlay fetched on its first opening, so the window does not
// load, parse and keep its code from the start. While it loads, the same dimmed
// backdrop the overlay will have (a spinner after a moment); if it cannot load,
// a card that says so.
import { Component, lazy, Suspense, useState, type ComponentType, type ReactNode } from 'react';
import { t, useLang } from '@/shared/i18n';
import { Modal } from './Modal';
import { Spinner } from './Spinner';
import { useModalLayer } from './useModalLayer';

export interface OverlayProps {
  open: boolean;
  onClose: () => void;
}

function OverlayLoading({ onClose }: { onClose: () => void }) {
  const { layerRef, handleBackdropClick } = useModalLayer(true, onClose);
  return (
    <div
      ref={layerRef}
      data-overlay-loading=""
      data-no-drag-region=""
      onClick={handleBackdropClick}
      className="fixed inset-0 z-[7000] flex items-center justify-center bg-black/55 p-8 backdrop-blur-sm"
    >
      {/* Shown only when the load takes long enough to notice. */}
      <span className="animate-[kivo-fade-in_200ms_ease-out_250ms_both]">
        <Spinner size="lg" />
      </span>
    </div>
  );
}

type BoundaryProps = OverlayProps & { onFailed: () => void; children: ReactNode };

// A failed load shows its card while open; closing it lets the next opening try again.
class OverlayLoadBoundary extends Component<BoundaryProps, { error: Error | null }> {
  state = { error: null as Error | null };

  static getDerivedStateFromError(error: unknown) {
    return { error: error instanceof Error ? error : new Error(String(error ?? '')) };
  }

  static getDerivedStateFromProps(props: BoundaryProps, state: { error: Error | null }) {
    return state.error && !props.open ? { error: null } : null;
  }

  componentDidCatch(error: unknown) {
    console.error('[overlay] loading failed:', error);
    this.props.onFailed();
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return <OverlayLoadFailed open={this.props.open} onClose={this.props.onClose} message={error.message} />;
  }
}

function OverlayLoadFailed({ open, onClose, message }: OverlayProps & { message: string }) {
  useLang();
  return (
    <Modal open={open} title={t('common.somethingWentWrong')} onClose={onClose} width="max-w-md">
      <div role="alert" className="space-y-2 p-6 text-sm">
        <p className="text-neutral-200">{t('common.screenLoadFailed')}</p>
        {message && <p className="break-words text-neutral-500">{message}</p>}
      </div>
    </Modal>
  );
}

export type LazyOverlay = ComponentType<OverlayProps> & {
  /** Fetches the code ahead of the first opening (say, when the menu that opens it opens). */
  preload: () => Promise<void>;
};

/**
 * An overlay component whose code is fetched by `load` on its first opening.
 * Nothing mounts before that; after it, the overlay stays mounted like any other.
 */
export function lazyOverlay(load: () => Promise<ComponentType<OverlayProps>>): LazyOverlay {
  let loading: Promise<ComponentType<OverlayProps>> | null = null;
  const fetchCode = () => (loading ??= load());
  const fetchScreen = () => lazy(() => fetchCode().then((component) => ({ default: component })));
  let Screen = fetchScreen();
  // After a failed load the next opening fetches again.
  const retry = () => {
    loading = null;
    Screen = fetchScreen();
  };
  function Overlay(props: OverlayProps) {
    const [wanted, setWanted] = useState(props.open);
    if (props.open && !wanted) setWanted(true);
    if (!wanted && !props.open) return null;
    return (
      <OverlayLoadBoundary open={props.open} onClose={props.onClose} onFailed={retry}>
        <Suspense fallback={props.open ? <OverlayLoading onClose={props.onClose} /> : null}>
          <Screen {...props} />
        </Suspense>
      </OverlayLoadBoundary>
    );
  }
  return Object.assign(Overlay, {
    preload: () =>
      fetchCode().then(
        () => undefined,
        () => retry(),
      ),
  });
}
