// The downloads folder's file of one download, held through the shell's
// claim: no other window writes it or downloads the same package meanwhile.
// Every way out ends the claim once: finished (the file moves aside for the
// install), released (the partial stays for a resume) or discarded (the
// partial can no longer be resumed and is deleted).
import { claimDownload, discardDownload, finishDownload, releaseDownload, type FinishedDownload } from '@/shared/bridge';

export interface ClaimedFile {
  claim: string;
  fileName: string;
  path: string;
  /** The whole download's path once moved aside for the install, and its digest when the shell took one. */
  finish(): Promise<FinishedDownload>;
  release(): Promise<void>;
  discard(): Promise<void>;
}

export async function claimFile(downloadId: string | undefined, localName: string): Promise<ClaimedFile> {
  const { claim, fileName, path } = await claimDownload(downloadId ?? '', localName);
  let ended = false;
  const end = async <T,>(step: () => Promise<T>, otherwise: T): Promise<T> => {
    if (ended) return otherwise;
    ended = true;
    return step();
  };
  return {
    claim,
    fileName,
    path,
    finish: () => end(() => finishDownload(claim), { path }),
    // A failed release or discard leaves the claim to end with the page.
    release: () => end(() => releaseDownload(claim).then(() => undefined, () => undefined), undefined),
    discard: () => end(() => discardDownload({ claim }).then(() => undefined, () => undefined), undefined),
  };
}

/** Deletes a partial no download holds (the shell refuses one in use). */
export async function discardUnheld(path: string): Promise<boolean> {
  try {
    await discardDownload({ path });
    return true;
  } catch {
    return false;
  }
}
