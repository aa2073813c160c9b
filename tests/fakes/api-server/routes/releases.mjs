// The program's release feed: the release manifest (latest.json) and the
// artifact it points at, signed with the test release key. A test publishes
// a release with publishRelease(state, {...}); `fault` makes it a bad one:
//   'bad-signature'  signed by the test key, but over other bytes
//   'other-key'      signed by a key the program does not trust
//   'truncated'      the download announces every byte but stops half-way
//   'no-platform'    the manifest has no linux-x86_64 build
import { readFileSync } from 'node:fs';
import { fail } from '../router.mjs';
import { createSigningKey, releaseTestKey } from '../minisign.mjs';

export const MANIFEST_PATH = '/plugin-manager/latest.json';
const ARTIFACT_PREFIX = '/plugin-manager/artifacts/';
const PLATFORM = 'linux-x86_64';

/**
 * Publishes `version` with its artifact (`file`: a path, or `bytes`). Nothing
 * published: the feed answers 404, as a release server without releases.
 */
export function publishRelease(state, { version, notes = null, pubDate = '2026-01-01T00:00:00Z', file, bytes, fault }) {
  const artifact = bytes ? Buffer.from(bytes) : readFileSync(file);
  let signed = artifact;
  if (fault === 'bad-signature') {
    signed = Buffer.from(artifact);
    signed[signed.length >> 1] ^= 0xff;
  }
  const key = fault === 'other-key' ? createSigningKey() : releaseTestKey();
  state.data.release = {
    version,
    notes,
    pubDate,
    artifact,
    fault,
    name: `kivo-plugin-manager-${version}`,
    signature: Buffer.from(key.signFile(signed)).toString('base64'),
  };
}

export function withdrawRelease(state) {
  state.data.release = null;
}

export default function registerReleaseRoutes(router, state) {
  state.data.release ??= null;

  router.get(MANIFEST_PATH, ({ origin }) => {
    const release = state.data.release;
    if (!release) throw fail(404, 'NOT_FOUND', 'No release has been published');
    const build = { url: `${origin}${ARTIFACT_PREFIX}${release.name}`, signature: release.signature };
    return {
      version: release.version,
      notes: release.notes,
      pub_date: release.pubDate,
      platforms: release.fault === 'no-platform' ? { 'windows-x86_64': build } : { [PLATFORM]: build },
    };
  });

  router.get(`${ARTIFACT_PREFIX}:name`, ({ params, res }) => {
    const release = state.data.release;
    if (!release || params.name !== release.name) throw fail(404, 'NOT_FOUND', 'No such artifact');
    const { artifact } = release;
    res.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': artifact.length });
    if (release.fault === 'truncated') {
      res.write(artifact.subarray(0, artifact.length >> 1), () => res.destroy());
    } else {
      res.end(artifact);
    }
    return undefined; // written above
  });
}
