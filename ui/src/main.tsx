import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './index.css';
import { App } from './app/App';
import { isWindowsUserAgent } from './shared/lib/platform';
import { startSpinTicker } from './shared/ui/spinTicker';

if (isWindowsUserAgent()) document.documentElement.dataset.platform = 'windows';
startSpinTicker();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
