#!/usr/bin/env bash
# Wraps the 256 × 256 RGBA PNG into an icon file with that one image (PNG-compressed, 32 bits).
# Usage: make_ico.sh ICON.png OUT.ico
set -euo pipefail
png=$1
ico=$2

# Bytes [offset, offset + count) of a file as one unsigned big-endian number.
be() { od -An -tu1 -j "$2" -N "$3" "$1" | awk '{for (i = 1; i <= NF; i++) v = v * 256 + $i} END {print v + 0}'; }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }

signature=$(od -An -tx1 -N 8 "$png" | tr -d ' \n')
[ "$signature" = 89504e470d0a1a0a ] || { echo "$png: not a PNG" >&2; exit 1; }
width=$(be "$png" 16 4)
height=$(be "$png" 20 4)
depth=$(be "$png" 24 1)
colour=$(be "$png" 25 1)
if [ "$width" != 256 ] || [ "$height" != 256 ] || [ "$depth" != 8 ] || [ "$colour" != 6 ]; then
  echo "$png: want 256 x 256, 8-bit RGBA; got ${width} x ${height}, depth $depth, colour type $colour" >&2
  exit 1
fi

size=$(stat -c %s "$png")
tmp="$ico.tmp"
{
  # Header: reserved, type 1 (icon), one image.
  printf '\x00\x00\x01\x00\x01\x00'
  # Entry: width and height 0 mean 256, no palette, 1 plane, 32 bits, data size, data at offset 22.
  printf '\x00\x00\x00\x00\x01\x00\x20\x00'
  printf "$(le32 "$size")"
  printf "$(le32 22)"
  cat "$png"
} > "$tmp"
mv "$tmp" "$ico"
