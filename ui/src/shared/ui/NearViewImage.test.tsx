import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, render } from '@testing-library/react';
import { NearViewImage } from './NearViewImage';

// A stand-in observer the test moves by hand.
class FakeObserver {
  static all: FakeObserver[] = [];
  targets: Element[] = [];
  constructor(
    readonly callback: IntersectionObserverCallback,
    readonly options: IntersectionObserverInit = {},
  ) {
    FakeObserver.all.push(this);
  }
  observe(el: Element) {
    this.targets.push(el);
  }
  disconnect() {
    this.targets = [];
  }
  report(isIntersecting: boolean) {
    const entries = this.targets.map((target) => ({ target, isIntersecting }) as IntersectionObserverEntry);
    act(() => this.callback(entries, this as unknown as IntersectionObserver));
  }
}

afterEach(() => {
  vi.unstubAllGlobals();
  FakeObserver.all = [];
});

describe('NearViewImage', () => {
  it('holds its box without asking for the picture until it comes near its scroll area’s view, then keeps it', () => {
    vi.stubGlobal('IntersectionObserver', FakeObserver);
    const { container } = render(
      <div data-testid="area" style={{ overflowY: 'auto' }}>
        <div style={{ overflow: 'hidden' }}>
          <NearViewImage src="/hub-samples/a.jpg" alt="" className="h-full w-full object-cover" style={{ objectPosition: '20% 50%' }} />
        </div>
      </div>,
    );
    expect(container.querySelector('img')).toBeNull();
    const box = container.querySelector('[data-image-waiting]') as HTMLElement;
    expect(box.className).toBe('block h-full w-full object-cover');
    expect(box.style.objectPosition).toBe('20% 50%');

    const [observer] = FakeObserver.all;
    // The scroll area, not the clipping box between, and one view ahead.
    expect(observer.options.root).toBe(container.querySelector('[data-testid="area"]'));
    expect(observer.options.rootMargin).toBe('100% 0px');
    observer.report(false);
    expect(container.querySelector('img')).toBeNull();

    observer.report(true);
    const img = container.querySelector('img');
    expect(img?.getAttribute('src')).toBe('/hub-samples/a.jpg');
    expect(container.querySelector('[data-image-waiting]')).toBeNull();
    expect(observer.targets).toEqual([]);
  });

  it('shows the picture at once where the page has no IntersectionObserver', () => {
    vi.stubGlobal('IntersectionObserver', undefined);
    const { container } = render(<NearViewImage src="/a.jpg" alt="" />);
    expect(container.querySelector('img')?.getAttribute('src')).toBe('/a.jpg');
  });
});
