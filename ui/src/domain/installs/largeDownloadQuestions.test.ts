import { beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge } from '@/shared/bridge/fakeBridge';
import { useInstallStore } from './installStore';
import { applySharedQuestions, largeDownloadSyncChannel } from './installSync';
import { readQuestions, shareLargeDownloadQuestion, withSharedQuestions } from './largeDownloadQuestions';

const bridge = installFakeBridge();
const MB = 1_048_576;
const announcements = () => bridge.sent.filter((m) => m.op === 'event:emit' && m.args.event === 'sync:large-download');
const lastAnnouncement = () => announcements().at(-1)?.args.payload;
const announced = () => announcements().length;

beforeEach(() => {
  localStorage.clear();
  bridge.sent.length = 0;
  useInstallStore.setState({ catalogInstallStatus: {}, largeDownloadApproved: {} });
});

describe('withSharedQuestions', () => {
  it.each([
    ['a question shows where the plugin is idle', {}, { p: 200 * MB }, { p: { phase: 'confirm-large-download', sizeBytes: 200 * MB } }],
    ['one without a size asks without one', { p: { phase: 'idle' } }, { p: null }, { p: { phase: 'confirm-large-download' } }],
    ['a running install is left alone', { p: { phase: 'downloading' } }, { p: 200 * MB }, { p: { phase: 'downloading' } }],
    ['a question answered elsewhere no longer waits', { p: { phase: 'confirm-large-download', sizeBytes: 1 } }, {}, { p: { phase: 'idle' } }],
  ] as const)('%s', (_name, statuses, questions, expected) => {
    expect(withSharedQuestions(statuses, questions)).toEqual(expected);
  });
});

// One store plays both windows in turn: the Market's (where the card asked)
// and the detail window's (opened later, where the user answers).
describe('a question asked from a card', () => {
  it.each([
    ['Download anyway', (id: string) => useInstallStore.getState().approveLargeDownload(id)],
    ['Cancel', (id: string) => useInstallStore.getState().cancelLargeDownload(id)],
  ])('reaches the detail window, and after %s both windows agree', (_answer, answer) => {
    useInstallStore.setState({ catalogInstallStatus: { look: { phase: 'confirm-large-download', sizeBytes: 300 * MB } } });
    shareLargeDownloadQuestion('look', 300 * MB);
    const market = useInstallStore.getState().catalogInstallStatus;
    expect(announced()).toBe(1);

    // The detail window starts fresh and finds the question.
    useInstallStore.setState({ catalogInstallStatus: {} });
    applySharedQuestions();
    expect(useInstallStore.getState().catalogInstallStatus.look).toEqual({ phase: 'confirm-large-download', sizeBytes: 300 * MB });
    answer('look');
    expect(readQuestions()).toEqual({});
    expect(announced()).toBe(2);

    // The Market window hears of the answer: its card no longer waits, though
    // its storage may not show the answer yet (the announcement says it).
    useInstallStore.setState({ catalogInstallStatus: market });
    localStorage.setItem('kivo_large_download_questions', JSON.stringify({ look: 300 * MB }));
    largeDownloadSyncChannel.onEvent(lastAnnouncement());
    expect(useInstallStore.getState().catalogInstallStatus.look).toEqual({ phase: 'idle' });
  });
});
