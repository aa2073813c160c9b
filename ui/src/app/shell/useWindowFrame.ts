// Whether the page draws its own window controls, and the frame's maximized
// and full-screen state, re-read after every resize.
import { useEffect, useState } from 'react';
import { isDesktopMode, windowOp } from '../../shared/bridge';
import { isWindowsUserAgent } from '../../shared/lib/platform';

export interface WindowFrame {
  ownControls: boolean;
  maximized: boolean;
  fullscreen: boolean;
}

export function useWindowFrame(): WindowFrame {
  const [frame, setFrame] = useState<WindowFrame>({ ownControls: false, maximized: false, fullscreen: false });

  useEffect(() => {
    if (!isDesktopMode()) return undefined;
    let alive = true;
    const windows = isWindowsUserAgent();
    const read = async () => {
      const [maximized, fullscreen] = await Promise.all([
        windowOp<boolean>('is_maximized').catch(() => false),
        windowOp<boolean>('is_fullscreen').catch(() => false),
      ]);
      if (alive) setFrame((f) => ({ ...f, maximized: !!maximized, fullscreen: !!fullscreen }));
    };
    const setUp = async () => {
      try {
        // Windows frames are always drawn by the page; elsewhere only when
        // the shell runs the window without decorations.
        const ownControls = windows || !(await windowOp<boolean>('is_decorated'));
        if (ownControls) {
          console.info('[win-ctrl] UA:', navigator.userAgent, 'windows:', windows);
          document.documentElement.classList.add('win-effect');
        }
        if (alive) setFrame((f) => ({ ...f, ownControls }));
      } catch (error) {
        console.error('[win-ctrl] init failed:', error);
      }
      await read();
    };
    void setUp();
    const onResize = () => void read();
    window.addEventListener('resize', onResize);
    return () => {
      alive = false;
      window.removeEventListener('resize', onResize);
    };
  }, []);

  return frame;
}
