import { fireEvent, render, screen } from '@testing-library/react';
import { expect, test } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { DRAG_REGION, NO_DRAG_REGION, useWindowDragRegions } from './windowDrag';

const bridge = installFakeBridge();

// The main window's layout: a top bar that drags, a content area that does
// not, and inside it a panel's own title bar that drags again.
function Window() {
  useWindowDragRegions();
  return (
    <div>
      <header {...DRAG_REGION}>
        top bar<button type="button">tab</button>
      </header>
      <main {...NO_DRAG_REGION}>
        <div {...DRAG_REGION}>
          panel title<button type="button">refresh</button>
        </div>
        <p>panel content</p>
      </main>
    </div>
  );
}

test.each([
  ['top bar', true],
  ['tab', false],
  ['panel title', true],
  ['refresh', false],
  ['panel content', false],
])('a press on the %s moves the window: %s', (text, moves) => {
  render(<Window />);
  bridge.sent.length = 0;
  fireEvent.mouseDown(screen.getByText(text), { button: 0 });
  expect(bridge.sent.filter((m) => m.op === 'window:start_dragging').length).toBe(moves ? 1 : 0);
});
