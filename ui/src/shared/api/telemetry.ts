// Usage events: fire-and-forget POSTs that may outlive the page.
import { getApiBaseUrl } from './apiBase';
import { getAuthHeader } from './apiClient';
import { apiPaths } from './apiPaths';

export function sendUsageEvent(event: string, fields: Record<string, unknown> = {}): void {
  try {
    const headers: Record<string, string> = { 'Content-Type': 'application/json' };
    const auth = getAuthHeader();
    if (auth) headers.Authorization = auth;
    const body = JSON.stringify({ event, ...fields, ts: new Date().toISOString() });
    void fetch(getApiBaseUrl() + apiPaths.track, { method: 'POST', headers, body, keepalive: true }).catch(() => undefined);
  } catch {
    // Usage events never disturb the page.
  }
}

export const trackAppLaunch = () => sendUsageEvent('app_launch');

/** action: "navigate-" + tab id, or "open-" + overlay name. */
export const trackAppAction = (action: string) => sendUsageEvent('app_action', { action });

export const trackContentView = (postId: string, title?: string | null) =>
  sendUsageEvent('content_view', { postId, title: title ?? '' });
