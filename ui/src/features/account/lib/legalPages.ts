// The maker's legal pages that registration links to. Settings: change them
// here when the site moves.
export const LEGAL_PAGES = {
  terms: 'https://www.kivo-tek.com/legal/terms',
  privacy: 'https://www.kivo-tek.com/legal/privacy',
  pics: 'https://www.kivo-tek.com/legal/personal-information-collection',
} as const;

export type LegalPage = keyof typeof LEGAL_PAGES;

/** Placeholder of the e-mail field when an e-mail is bound. */
export const EXAMPLE_EMAIL = 'name@example.com';
