#!/usr/bin/env bash
# Makes a throw-away CA and a certificate for the stand-in video site's host
# names in the given folder: ca.pem (trust this), site.key, site.pem.
set -euo pipefail
dir="$1"
cd "$dir"
ec=(-newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes)
openssl req -x509 "${ec[@]}" -keyout ca.key -out ca.pem -days 2 -subj "/CN=kivo video site test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" 2>/dev/null
openssl req "${ec[@]}" -keyout site.key -out site.csr -subj "/CN=kivo-video.test" 2>/dev/null
printf 'subjectAltName=DNS:api.kivo-video.test,DNS:www.kivo-video.test,DNS:media.kivo-video.test,DNS:*.media.kivo-video.test\n' > site.ext
openssl x509 -req -in site.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out site.pem -days 2 \
  -extfile site.ext 2>/dev/null
