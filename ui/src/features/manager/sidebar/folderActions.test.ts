import { beforeEach, describe, expect, it, vi } from 'vitest';
import { waitFor } from '@testing-library/react';
import { createDefaultManifest, useInstallStore } from '@/domain/installs';
import { discovered, managed } from '../lib/testRecords';
import { useConfirmStore } from '../stores/confirmStore';
import { trashFolder } from './folderActions';

beforeEach(() => vi.restoreAllMocks());

describe("a sidebar folder's Move to Trash", () => {
  it('takes every record strictly inside the folder, managed plugins too', async () => {
    const uninstalled: string[] = [];
    const records = [
      discovered('/r/LUT/Film/a.cube', '/r/LUT'),
      discovered('/r/LUT/Film/deep/b.cube', '/r/LUT'),
      managed('inside', { installFolder: '/r/LUT/Film/kivotek_inside' }),
      managed('gone', { installFolder: '/r/LUT/Film/kivotek_gone', status: 'removed' }),
      managed('twin', { installFolder: '/r/LUT/Film2/kivotek_twin' }),
      managed('itself', { installFolder: '/r/LUT/Film' }),
    ];
    useInstallStore.setState({
      manifest: { ...createDefaultManifest(), installations: records },
      uninstallPlugin: async (id: string) => {
        uninstalled.push(id);
      },
    });
    trashFolder('Film', '/r/LUT/Film/', 2);
    useConfirmStore.getState().request?.onConfirm();
    await waitFor(() => expect(uninstalled).toHaveLength(3));
    expect(uninstalled).toEqual(['discovered:/r/LUT/Film/a.cube', 'discovered:/r/LUT/Film/deep/b.cube', 'inside']);
  });
});
