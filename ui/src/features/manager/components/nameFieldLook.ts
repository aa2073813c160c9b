// The Manager's look for a name being edited in place.
export const NAME_FIELD_LOOK = 'border-white/20 bg-black/40 px-1.5 text-white focus:border-amber-300/60';
