// Minisign keys and signatures (Ed25519 over the file's BLAKE2b-512 hash, as
// current minisign signs) for the stand-in's release feed. The test key's
// private half lives in release-test-key.json; `createSigningKey()` makes a
// throw-away key, e.g. to sign a release with a key the program does not trust.
import { createHash, createPrivateKey, createPublicKey, generateKeyPairSync, randomBytes, sign } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

function makeKey(privateKey, keyId) {
  const raw = createPublicKey(privateKey).export({ format: 'jwk' }).x;
  const publicKey = Buffer.from(raw, 'base64url');
  const idText = Buffer.from(keyId).reverse().toString('hex').toUpperCase();
  const publicKeyText =
    `untrusted comment: minisign public key ${idText}\n` +
    `${Buffer.concat([Buffer.from('Ed'), keyId, publicKey]).toString('base64')}\n`;
  return {
    keyId,
    publicKeyText,
    /** The program's setting form of the public key (KIVO_UPDATER_PUBKEY): the key file's text in Base64. */
    configuredKey: Buffer.from(publicKeyText).toString('base64'),
    /** The signature file's text for `data`. */
    signFile(data, trustedComment = `timestamp:${Math.floor(Date.now() / 1000)}`) {
      const hash = createHash('blake2b512').update(data).digest();
      const signature = sign(null, hash, privateKey);
      const global = sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), privateKey);
      return (
        'untrusted comment: signature from minisign secret key\n' +
        `${Buffer.concat([Buffer.from('ED'), keyId, signature]).toString('base64')}\n` +
        `trusted comment: ${trustedComment}\n` +
        `${global.toString('base64')}\n`
      );
    },
  };
}

let testKey;
/** The key that signs the stand-in's releases. */
export function releaseTestKey() {
  if (!testKey) {
    const stored = JSON.parse(readFileSync(join(here, 'release-test-key.json'), 'utf8'));
    testKey = makeKey(createPrivateKey(stored.secretKey), Buffer.from(stored.keyId, 'hex'));
  }
  return testKey;
}

/** A fresh key, never stored. */
export function createSigningKey() {
  return makeKey(generateKeyPairSync('ed25519').privateKey, randomBytes(8));
}
