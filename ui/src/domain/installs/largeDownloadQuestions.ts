// A large-download question belongs to every window: the Market's card asks
// it but sends the user to the detail window to answer it. The questions
// waiting for an answer are kept in local storage (a window opened later
// finds them) and announced, with the questions themselves, by event: another
// window's storage may not show the write yet. Each window then shows the
// ones it has not got and drops the ones answered elsewhere.
import { emitEvent, isDesktopMode } from '@/shared/bridge';
import { localStore, STORAGE_KEYS } from '@/shared/storage';
import type { CatalogInstallState } from './installState';

export const LARGE_DOWNLOAD_EVENT = 'sync:large-download';

export type Questions = Record<string, number | null>;
export const isQuestions = (value: unknown): value is Questions =>
  typeof value === 'object' && value !== null && !Array.isArray(value) &&
  Object.values(value).every((size) => size === null || typeof size === 'number');

export const readQuestions = (): Questions => localStore.readJson(STORAGE_KEYS.largeDownloadQuestions, isQuestions) ?? {};

function store(questions: Questions): void {
  if (Object.keys(questions).length === 0) localStore.remove(STORAGE_KEYS.largeDownloadQuestions);
  else localStore.writeJson(STORAGE_KEYS.largeDownloadQuestions, questions);
  if (isDesktopMode()) emitEvent(LARGE_DOWNLOAD_EVENT, questions).catch(() => undefined);
}

/** The install stopped for approval: every window learns the question. */
export function shareLargeDownloadQuestion(pluginId: string, sizeBytes: number | undefined): void {
  store({ ...readQuestions(), [pluginId]: sizeBytes ?? null });
}

/** Answered (either way) in some window: the question is gone everywhere. */
export function settleLargeDownloadQuestion(pluginId: string): void {
  const questions = readQuestions();
  if (!(pluginId in questions)) return;
  delete questions[pluginId];
  store(questions);
}

/** Questions of an earlier run of the program are not asked again. */
export function forgetLargeDownloadQuestions(): void {
  localStore.remove(STORAGE_KEYS.largeDownloadQuestions);
}

/**
 * The statuses this window should hold: a shared question shows where the
 * plugin is idle; a question answered elsewhere no longer waits here.
 */
export function withSharedQuestions(
  statuses: Record<string, CatalogInstallState>,
  questions: Questions = readQuestions(),
): Record<string, CatalogInstallState> {
  let next = statuses;
  const put = (id: string, status: CatalogInstallState) => {
    if (next === statuses) next = { ...statuses };
    next[id] = status;
  };
  for (const [id, status] of Object.entries(statuses)) {
    if (status.phase === 'confirm-large-download' && !(id in questions)) put(id, { phase: 'idle' });
  }
  for (const [id, size] of Object.entries(questions)) {
    const phase = statuses[id]?.phase ?? 'idle';
    if (phase !== 'idle') continue;
    put(id, size === null ? { phase: 'confirm-large-download' } : { phase: 'confirm-large-download', sizeBytes: size });
  }
  return next;
}
