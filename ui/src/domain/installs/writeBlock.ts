// Whether the manifest may be changed: never while the stored file could
// not be loaded.
/**
 * Why the document may not be changed now, or null. Until a load succeeds
 * the store holds a default document, and writing it would replace the
 * user's real manifest (and, two writes later, its backup).
 */
export function manifestWriteBlock(state: { manifestLoaded: boolean; manifestError: string | null }): string | null {
  if (state.manifestError !== null) {
    return `The install manifest could not be loaded (${state.manifestError}); changes are refused until it loads`;
  }
  if (!state.manifestLoaded) return 'The install manifest is not loaded yet; changes are refused until it loads';
  return null;
}
