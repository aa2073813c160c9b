// Where the contact sheet's three links lead.
export const KORVA_CONTACT = {
  email: 'korva@kivo-tek.com',
  website: 'https://www.kivo-tek.com',
  coffee: 'https://www.kivo-tek.com/support',
} as const;
