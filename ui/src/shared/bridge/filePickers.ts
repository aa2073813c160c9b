// Folder and package pickers through the shell's own open dialog.
import { isDesktopMode } from './nativeBridge';
import { openDialog } from './shell';

export async function pickFolder(): Promise<string | null> {
  if (!isDesktopMode()) return null;
  try {
    const chosen = await openDialog({ directory: true, multiple: false, title: 'Choose Folder' });
    return firstPath(chosen);
  } catch (error) {
    console.error('pickFolder error:', error);
    return null;
  }
}

export async function selectPackageFile(): Promise<string | null> {
  if (!isDesktopMode()) {
    const answer = window.prompt('Enter path to .kivopkg or .zip package file:');
    return answer ? answer : null;
  }
  try {
    const chosen = await openDialog({
      directory: false,
      multiple: false,
      title: 'Select KIVO Package',
      filters: [{ name: 'KIVO Package', extensions: ['kivopkg', 'zip'] }],
    });
    return firstPath(chosen);
  } catch (error) {
    console.error('selectPackageFile error:', error);
    return null;
  }
}

function firstPath(chosen: string | string[] | null): string | null {
  if (Array.isArray(chosen)) return chosen[0] ?? null;
  return chosen || null;
}
