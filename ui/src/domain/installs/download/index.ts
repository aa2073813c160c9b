export { formatDownloadSize, localDownloadName } from './downloadNames';
export {
  DEFAULT_DOWNLOAD_LIMITS,
  DownloadError,
  downloadPackage,
  type DownloadLimits,
  type DownloadPhase,
  type DownloadProgress,
  type DownloadResult,
  type DownloadRequest,
  type ProgressCallback,
} from './packageDownload';
export { downloadVerifiedPackage, type VerifiedDownload } from './verifiedDownload';
export {
  LARGE_DOWNLOAD_BYTES,
  largeDownloadNoticeOn,
  probeDownloadSize,
  sizeNeedingApproval,
} from './largeDownload';
export { RESUME_KEY_PREFIX } from './resumeRecords';
