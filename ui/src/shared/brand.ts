// The maker's artwork, served from the page's own files.
export const MAKER_LOGO_URL = '/brand/kivo-tek-logo-transparent-tight.png';
/** Width over height of that artwork (798 x 130): every box that shows it keeps this ratio. */
export const MAKER_LOGO_RATIO = 798 / 130;
export const MAKER_NAME = 'KIVO·TEK';
