// The release feed: a manifest whose signature minisign's rules verify with
// the test key, and each bad release it can play.
import assert from 'node:assert/strict';
import { createHash, createPublicKey, verify } from 'node:crypto';
import { get } from 'node:http';
import { after, before, describe, test } from 'node:test';
import { releaseTestKey } from './minisign.mjs';
import { MANIFEST_PATH, publishRelease, withdrawRelease } from './routes/releases.mjs';
import { callApi } from './test-client.mjs';
import { startApiServer } from './server.mjs';

let api;
before(async () => {
  api = await startApiServer();
});
after(() => api.close());

const artifact = Buffer.from('#!/bin/sh\necho new build\n'.repeat(100));

// minisign's check, written out: key id, the signature over the BLAKE2b-512
// hash, the global signature over signature + trusted comment.
function minisignVerifies(publicKeyText, signatureText, data) {
  const keyLine = Buffer.from(publicKeyText.split('\n')[1], 'base64');
  const [, sigLine, trusted, globalLine] = signatureText.split('\n');
  const sig = Buffer.from(sigLine, 'base64');
  if (sig.subarray(0, 2).toString() !== 'ED' || !sig.subarray(2, 10).equals(keyLine.subarray(2, 10))) return false;
  const jwk = { kty: 'OKP', crv: 'Ed25519', x: keyLine.subarray(10).toString('base64url') };
  const key = createPublicKey({ key: jwk, format: 'jwk' });
  const hash = createHash('blake2b512').update(data).digest();
  const comment = trusted.replace(/^trusted comment: /, '');
  return (
    verify(null, hash, key, sig.subarray(10)) &&
    verify(null, Buffer.concat([sig.subarray(10), Buffer.from(comment)]), key, Buffer.from(globalLine, 'base64'))
  );
}

// The raw download: bytes that arrived and whether the reply ended cleanly.
function download(url) {
  return new Promise((resolve) => {
    const chunks = [];
    get(url, (res) => {
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ bytes: Buffer.concat(chunks), complete: res.complete, length: Number(res.headers['content-length']) }));
      res.on('error', () => resolve({ bytes: Buffer.concat(chunks), complete: false, length: Number(res.headers['content-length']) }));
    });
  });
}

describe('release feed', () => {
  test('nothing published: 404', async () => {
    withdrawRelease(api.state);
    assert.equal((await callApi(api.origin, 'GET', MANIFEST_PATH)).status, 404);
  });

  test('a good release: the manifest points at the artifact and its signature verifies with the test key', async () => {
    publishRelease(api.state, { version: '0.2.9', notes: 'Faster', bytes: artifact });
    const { json } = await callApi(api.origin, 'GET', MANIFEST_PATH);
    assert.equal(json.version, '0.2.9');
    assert.equal(json.notes, 'Faster');
    const build = json.platforms['linux-x86_64'];
    const got = await download(build.url);
    assert.ok(got.complete);
    assert.ok(got.bytes.equals(artifact));
    const signature = Buffer.from(build.signature, 'base64').toString();
    assert.ok(minisignVerifies(releaseTestKey().publicKeyText, signature, got.bytes));
    assert.ok(!minisignVerifies(releaseTestKey().publicKeyText, signature, Buffer.concat([got.bytes, Buffer.from('x')])));
  });

  for (const [fault, check] of [
    ['bad-signature', (sig, got) => assert.ok(!minisignVerifies(releaseTestKey().publicKeyText, sig, got.bytes))],
    ['other-key', (sig, got) => assert.ok(!minisignVerifies(releaseTestKey().publicKeyText, sig, got.bytes))],
    ['truncated', (_sig, got) => assert.ok(!got.complete && got.bytes.length < got.length)],
  ]) {
    test(`a ${fault} release is what it says`, async () => {
      publishRelease(api.state, { version: '0.2.9', bytes: artifact, fault });
      const { json } = await callApi(api.origin, 'GET', MANIFEST_PATH);
      const build = json.platforms['linux-x86_64'];
      check(Buffer.from(build.signature, 'base64').toString(), await download(build.url));
    });
  }

  test('a release without a linux-x86_64 build', async () => {
    publishRelease(api.state, { version: '0.2.9', bytes: artifact, fault: 'no-platform' });
    const { json } = await callApi(api.origin, 'GET', MANIFEST_PATH);
    assert.deepEqual(Object.keys(json.platforms), ['windows-x86_64']);
  });
});
