// A video post's clip, played like an animated cover: the native side fetches
// the whole video and hands back a loopback address; the media element plays
// from it muted, cut a little before its end, looping on cards and once in
// the article. Neither keyboard nor mouse reaches the media element.
import { useCallback, useEffect, useRef, useState, type CSSProperties, type MouseEvent, type ReactNode, type SyntheticEvent } from 'react';
import { Pause, Play, RotateCcw, Volume2, VolumeX } from 'lucide-react';
import type { HubPost } from '@/domain/content';
import { checkImageAddress, normalizeVideoAspect } from '@/domain/content';
import { prepareBilibiliVideo } from '@/shared/bridge';
import { t, useLang } from '../../../shared/i18n';
import { endCutAt, isRunning, isShieldedKey, playLength, type VideoPhase } from './playback';

export type HubVideoStory = Pick<HubPost, 'videoUrl' | 'videoDurationSec' | 'videoAspect' | 'posterMode' | 'imageSrc' | 'visual' | 'title'>;

interface HubVideoProps {
  story: HubVideoStory;
  compact?: boolean;
  detail?: boolean;
  active?: boolean;
  loop?: boolean;
}

// Presses, clicks and double clicks on the clip go nowhere: not to the media
// element (no native pause or full screen) and not to the card beneath.
const swallow = (event: SyntheticEvent) => {
  event.preventDefault();
  event.stopPropagation();
};

// A control never takes focus and never lets its click through to the card.
function Control({ label, className, onPress, children }: { label: string; className: string; onPress: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      tabIndex={-1}
      aria-label={label}
      title={label}
      className={className}
      onMouseDown={(event) => event.preventDefault()}
      onClick={(event: MouseEvent<HTMLButtonElement>) => {
        swallow(event);
        event.currentTarget.blur();
        onPress();
      }}
    >
      {children}
    </button>
  );
}

function isRefusal(error: unknown): boolean {
  // A start interrupted by a pause or a new source is not a refusal.
  return !(error instanceof DOMException && error.name === 'AbortError');
}

export function HubVideo({ story, compact = false, detail = false, active = true, loop = true }: HubVideoProps) {
  useLang();
  const [soundOn, setSoundOn] = useState(false);
  const [src, setSrc] = useState<string | null>(null);
  const [phase, setPhase] = useState<VideoPhase>('loading');
  const [visible, setVisible] = useState(false);
  const [preparation, setPreparation] = useState(0);
  const videoRef = useRef<HTMLVideoElement | null>(null);
  const soundOnRef = useRef(soundOn);
  soundOnRef.current = soundOn;
  const userPaused = useRef(false);
  const cut = useRef(false);
  const length = playLength(story.videoDurationSec);
  const aspect = normalizeVideoAspect(story.videoAspect);
  const videoUrl = story.videoUrl;

  useEffect(() => {
    setSrc(null);
    setPhase(active ? 'loading' : 'paused');
    setVisible(false);
    userPaused.current = false;
    cut.current = false;
    if (!active || !videoUrl) return undefined;
    let current = true;
    prepareBilibiliVideo(videoUrl).then(
      (address) => {
        if (current) setSrc(address);
      },
      (error: unknown) => {
        if (!current) return;
        console.error('[hub-video] failed to prepare native playback', error);
        setPhase('error');
      },
    );
    return () => {
      current = false;
    };
  }, [active, videoUrl, preparation]);

  const play = useCallback(() => {
    const video = videoRef.current;
    if (!video) {
      setPreparation((n) => n + 1);
      return;
    }
    video.muted = !soundOnRef.current;
    video.play().catch((error: unknown) => {
      if (!isRefusal(error)) return;
      console.error('[hub-video] autoplay rejected', error);
      setPhase('blocked');
    });
  }, []);

  const onTimeUpdate = () => {
    const video = videoRef.current;
    if (!video || video.paused || cut.current) return;
    // Time moving on means playing, also when the engine announced a stall
    // (after the whole clip is in) and never a "playing" after it.
    setPhase((p) => (p === 'waiting' ? 'playing' : p));
    if (video.currentTime < endCutAt(length, video.duration)) return;
    cut.current = true;
    if (loop) {
      video.currentTime = 0;
      play();
    } else {
      video.pause();
    }
  };

  const onMediaError = () => {
    console.error('[hub-video] native media failed', videoRef.current?.error ?? null);
    setSrc(null);
    setVisible(false);
    setPhase('error');
  };

  const togglePlay = () => {
    const video = videoRef.current;
    if (isRunning(phase) && video) {
      userPaused.current = true;
      video.pause();
      return;
    }
    userPaused.current = false;
    cut.current = false;
    play();
  };
  const toggleSound = () => {
    const next = !soundOnRef.current;
    setSoundOn(next);
    if (videoRef.current) videoRef.current.muted = !next;
  };
  const replay = () => {
    cut.current = false;
    userPaused.current = false;
    const video = videoRef.current;
    if (!video) {
      setPreparation((n) => n + 1);
      return;
    }
    video.currentTime = 0;
    play();
  };

  const poster = story.posterMode !== 'black' ? checkImageAddress(story.imageSrc) : '';
  const containerStyle: CSSProperties = poster
    ? { backgroundImage: `url("${poster.replace(/["\\\n]/g, encodeURIComponent)}")`, backgroundSize: 'cover', backgroundPosition: 'center' }
    : {};
  const videoStyle: CSSProperties = {
    objectPosition: `${aspect.x}% ${aspect.y}%`,
    transform: `scale(${aspect.zoom})`,
    opacity: visible ? 1 : 0,
  };
  const running = isRunning(phase);
  const busy = active && (phase === 'loading' || phase === 'waiting');
  const button = `hub-video-control flex items-center justify-center rounded-full border border-white/15 bg-black/55 text-white/90 backdrop-blur transition hover:bg-black/75 ${
    compact ? 'h-7 w-7 text-[13px]' : 'h-9 w-9 text-base'
  }`;

  return (
    <div
      className="hub-video relative h-full w-full overflow-hidden bg-black"
      style={containerStyle}
      data-phase={phase}
      data-detail={detail || undefined}
      onKeyDownCapture={active ? (event) => isShieldedKey(event.key) && swallow(event) : undefined}
    >
      {active && src && (
        <video
          ref={(el) => {
            videoRef.current = el;
            if (el) el.muted = !soundOnRef.current;
          }}
          src={src}
          autoPlay
          muted={!soundOn}
          playsInline
          preload="auto"
          tabIndex={-1}
          controls={false}
          disablePictureInPicture
          controlsList="nodownload noplaybackrate nofullscreen noremoteplayback"
          draggable={false}
          className="absolute inset-0 h-full w-full object-cover transition-opacity duration-300"
          style={videoStyle}
          onLoadedMetadata={() => {
            if (videoRef.current) videoRef.current.muted = !soundOnRef.current;
            if (!userPaused.current) play();
          }}
          onCanPlay={() => {
            if (videoRef.current?.paused && !userPaused.current) play();
          }}
          onPlaying={() => {
            setPhase('playing');
            setVisible(true);
            cut.current = false;
          }}
          onPause={() => setPhase(videoRef.current?.ended ? 'ended' : 'paused')}
          onWaiting={() => setPhase('waiting')}
          onStalled={() => setPhase('waiting')}
          onSeeked={() => {
            cut.current = false;
            if (!videoRef.current?.paused) setPhase('playing');
          }}
          onEnded={() => setPhase('ended')}
          onTimeUpdate={onTimeUpdate}
          onError={onMediaError}
        />
      )}
      {active && (
        <div
          aria-hidden
          className="hub-video-shroud absolute inset-0"
          onPointerDown={swallow}
          onMouseDown={swallow}
          onClick={swallow}
          onDoubleClick={swallow}
        />
      )}
      {busy && (
        <div aria-hidden className="pointer-events-none absolute inset-0 flex items-center justify-center">
          <span className="h-7 w-7 animate-spin rounded-full border-2 border-white/20 border-t-white/80" />
        </div>
      )}
      <div className={`absolute flex gap-1.5 ${compact ? 'right-2 bottom-2' : 'right-3 bottom-3'}`}>
        <Control label={running ? t('hub.pause') : t('hub.play')} className={button} onPress={togglePlay}>
          {running ? <Pause aria-hidden className="h-[1.1em] w-[1.1em]" /> : <Play aria-hidden className="h-[1.1em] w-[1.1em]" />}
        </Control>
        <Control label={soundOn ? t('hub.mute') : t('hub.unmute')} className={button} onPress={toggleSound}>
          {soundOn ? <Volume2 aria-hidden className="h-[1.1em] w-[1.1em]" /> : <VolumeX aria-hidden className="h-[1.1em] w-[1.1em]" />}
        </Control>
        <Control label={t('hub.replay')} className={button} onPress={replay}>
          <RotateCcw aria-hidden className="h-[1.1em] w-[1.1em]" />
        </Control>
      </div>
    </div>
  );
}
