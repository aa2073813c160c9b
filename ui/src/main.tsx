import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './index.css';
import { App } from './app/App';
import { isWindowsUserAgent } from './shared/lib/platform';

if (isWindowsUserAgent()) document.documentElement.dataset.platform = 'windows';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
