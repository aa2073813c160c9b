// The maker's artwork, served from the page's own files.
export const MAKER_LOGO_URL = '/brand/kivo-tek-logo-transparent-tight.png';
export const MAKER_NAME = 'KIVO·TEK';
