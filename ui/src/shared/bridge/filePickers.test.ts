import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from './fakeBridge';
import { pickFolder, selectPackageFile } from './filePickers';

describe('file pickers in the desktop shell', () => {
  const fake = installFakeBridge();
  beforeEach(() => {
    fake.sent.length = 0;
  });

  it('asks the shell for one folder and one package file', async () => {
    fake.respond = () => '/home/me/LUTs';
    expect(await pickFolder()).toBe('/home/me/LUTs');
    fake.respond = () => ['/a.kivopkg', '/b.zip'];
    expect(await selectPackageFile()).toBe('/a.kivopkg');
    expect(fake.sent.map((m) => [m.op, m.args])).toEqual([
      ['dialog:open', { directory: true, multiple: false, title: 'Choose Folder' }],
      [
        'dialog:open',
        {
          directory: false,
          multiple: false,
          title: 'Select KIVO Package',
          filters: [{ name: 'KIVO Package', extensions: ['kivopkg', 'zip'] }],
        },
      ],
    ]);
  });

  it.each([
    ['cancelled', () => null],
    ['an empty list', () => []],
  ])('gives null when %s', async (_name, respond) => {
    fake.respond = respond;
    expect(await pickFolder()).toBeNull();
    expect(await selectPackageFile()).toBeNull();
  });

  it('logs a dialog failure and gives null', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    fake.respond = () => Promise.reject('no portal');
    expect(await pickFolder()).toBeNull();
    expect(await selectPackageFile()).toBeNull();
    expect(log.mock.calls).toEqual([
      ['pickFolder error:', 'no portal'],
      ['selectPackageFile error:', 'no portal'],
    ]);
    log.mockRestore();
  });
});
