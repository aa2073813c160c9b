import { act, fireEvent, render, screen } from '@testing-library/react';
import { expect, test } from 'vitest';
import { DeleteForGoodDialog } from './DeleteForGoodDialog';
import { deleteForGoodAsker } from './deleteForGoodQuestion';

test('one question per action, and two actions asking at once each get their own answer', async () => {
  render(<DeleteForGoodDialog />);
  const selection = deleteForGoodAsker();
  const card = deleteForGoodAsker();
  let first!: Promise<boolean>;
  let again!: Promise<boolean>;
  let other!: Promise<boolean>;
  act(() => {
    first = selection('Film Look');
    again = selection('Grain Kit');
    other = card('Teal & Orange LUT');
  });
  // The selection's second plugin waits for the same answer; the card waits its turn.
  expect(screen.getAllByRole('alertdialog')).toHaveLength(1);
  screen.getByText('Delete "Film Look" for good?');
  fireEvent.click(screen.getByRole('button', { name: 'Delete for good' }));
  await expect(first).resolves.toBe(true);
  await expect(again).resolves.toBe(true);

  await screen.findByText('Delete "Teal & Orange LUT" for good?');
  fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
  await expect(other).resolves.toBe(false);
  expect(screen.queryByRole('alertdialog')).toBeNull();
});
