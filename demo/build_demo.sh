#!/bin/sh
# Builds the demo game folder from its JSON sources.
#   demo/build_demo.sh KESTREL-DATA OUTDIR
set -e
tool="$1"
out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "$tool" ] || [ -z "$out" ]; then
  echo "usage: $0 KESTREL-DATA OUTDIR" >&2
  exit 2
fi
mkdir -p "$out"
for json in "$here"/json/*.json; do
  name="$(basename "$json" .json)"
  "$tool" build "$json" "$out/$name"
done
cp "$here/Kestrel.ini" "$out/Kestrel.ini"
