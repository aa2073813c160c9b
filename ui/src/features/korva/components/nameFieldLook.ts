// The panel's look for a name being edited in place.
export const NAME_FIELD_LOOK = 'border-amber-300/50 bg-neutral-950/80 px-2 text-neutral-100';
