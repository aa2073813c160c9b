// The page's root: a popout window's view when the address names one,
// otherwise the main window's shell; each inside its own error boundary.
import { parsePopoutQuery } from '@/shared/popouts';
import { SurfaceErrorBoundary } from '@/shared/ui';
import { PopoutRouter } from './popouts/PopoutRouter';
import { AppShell } from './shell/AppShell';

export function App({ search = window.location.search }: { search?: string }) {
  const query = parsePopoutQuery(search);
  return <SurfaceErrorBoundary>{query ? <PopoutRouter query={query} /> : <AppShell />}</SurfaceErrorBoundary>;
}
