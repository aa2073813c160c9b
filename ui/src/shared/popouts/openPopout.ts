import {
  createWindow,
  quietly,
  setWindowEffects,
  setWindowTitle,
  windowLabels,
  windowOp,
} from '@/shared/bridge';
import { trackContentView } from '@/shared/api';
import { emitPageEvent } from '@/shared/events';
import { t } from '@/shared/i18n';
import { isMacUserAgent, isWindowsUserAgent } from '@/shared/lib/platform';
import {
  adminSpec,
  archiveSpec,
  articleSpec,
  pluginDetailSpec,
  popoutLabel,
  storyWithoutBlocks,
  type PopoutKind,
  type PopoutSpec,
  type StoryRef,
} from './popoutKinds';

/** The label of the kind's window when it is open. */
export async function findPopout(kind: PopoutKind): Promise<string | undefined> {
  const label = popoutLabel(kind);
  return (await windowLabels()).includes(label) ? label : undefined;
}

/** Focuses the kind's window, or creates, dresses and shows it. */
export async function openPopout(spec: PopoutSpec): Promise<string> {
  const existing = await findPopout(spec.kind);
  if (existing) {
    quietly(() => windowOp('set_focus', existing));
    return existing;
  }
  return createPopout(spec);
}

async function createPopout(spec: PopoutSpec): Promise<string> {
  const label = popoutLabel(spec.kind);
  const windows = isWindowsUserAgent();
  try {
    await createWindow({
      label,
      url: spec.url,
      title: spec.title,
      width: spec.width,
      height: spec.height,
      minWidth: spec.minWidth,
      minHeight: spec.minHeight,
      visible: false,
      transparent: true,
      // Frameless like the main window: the popout draws its own drag strip
      // and close button.
      decorations: isMacUserAgent(),
    });
  } catch (error) {
    throw new Error(`popout create failed: ${error instanceof Error ? error.message : String(error)}`, { cause: error });
  }
  if (windows) quietly(() => setWindowEffects(label, { effects: ['acrylic'], color: '#0a0c0e8c' }));
  quietly(() => windowOp('show', label));
  return label;
}

// Openers run in the background; their failures are not shown to the user.
function background(run: () => Promise<unknown>): void {
  run().catch(() => undefined);
}

export function openArchivePopout(): void {
  background(() => openPopout(archiveSpec(t('hub.archive'))));
}

export function openAdminPopout(): void {
  background(() => openPopout(adminSpec(t('account.adminConsole'))));
}

/** An open detail window switches to the plugin; otherwise one opens. */
export function openPluginDetailPopout(plugin: { id: string; name: string }): void {
  background(async () => {
    const label = await findPopout('plugin-detail');
    if (!label) {
      await createPopout(pluginDetailSpec(plugin.id, plugin.name));
      return;
    }
    await emitPageEvent('plugin-detail:open', { pluginId: plugin.id }).catch(() => undefined);
    quietly(() => setWindowTitle(label, plugin.name));
    quietly(() => windowOp('set_focus', label));
  });
}

/** An open article window switches to the story; otherwise one opens. */
export function openArticlePopout(story: StoryRef): void {
  background(async () => {
    const label = await findPopout('article');
    if (!label) {
      await createPopout(articleSpec(story));
      return;
    }
    await emitPageEvent('article:open', { storyId: story.id, story: storyWithoutBlocks(story) }).catch(() => undefined);
    quietly(() => setWindowTitle(label, story.title));
    quietly(() => windowOp('set_focus', label));
  });
}

/** A reader chose a story: counted as a content view, then shown in the article window. */
export function openStory(story: { id: string; title: string }): void {
  trackContentView(story.id, story.title);
  openArticlePopout(story as StoryRef);
}
