#!/usr/bin/env bash
# Makes the stand-in site's real clip: 6 s of a moving test picture, H.264 in
# MP4 (baseline profile, one key frame a second so seeks land quickly), no
# sound. Usage: make-clip.sh <out.mp4>
set -euo pipefail
out="$1"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=480x270:rate=24:duration=6" \
  -c:v libx264 -preset veryfast -profile:v baseline -pix_fmt yuv420p -g 24 -movflags +faststart -an "$out"
