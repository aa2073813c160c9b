import { useEffect, useRef, useState } from 'react';
import { isDesktopMode, quietly, windowOp } from '../../shared/bridge';
import { logoBox, startBootSequence } from './bootSequence';
import { MAKER_LOGO_URL } from '../../shared/brand';

function useWindowSize() {
  const [size, setSize] = useState({ width: window.innerWidth, height: window.innerHeight });
  useEffect(() => {
    const onResize = () => setSize({ width: window.innerWidth, height: window.innerHeight });
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return size;
}

/** The maker's logo over the starting window, handed over to the Hub's wordmark. */
export function BootOverlay({ onDone }: { onDone: () => void }) {
  const logoRef = useRef<HTMLImageElement>(null);
  const doneRef = useRef(onDone);
  doneRef.current = onDone;
  const { width, height } = useWindowSize();
  const box = logoBox(width, height);

  useEffect(() => {
    if (isDesktopMode()) {
      quietly(() => windowOp('show'));
      quietly(() => windowOp('set_focus'));
    }
    return startBootSequence(() => logoRef.current, () => doneRef.current());
  }, []);

  return (
    <div data-testid="boot-overlay" className="pointer-events-none fixed inset-0 z-[99997] bg-transparent">
      <img
        ref={logoRef}
        src={MAKER_LOGO_URL}
        alt=""
        draggable={false}
        className="kivo-boot-logo absolute z-[99998] origin-top-left object-contain"
        style={{ width: box.width, height: box.height, left: box.left, top: box.top }}
      />
    </div>
  );
}
