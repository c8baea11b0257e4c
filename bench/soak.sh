#!/usr/bin/env bash
# Soak run: the demo game played headless on seeded random input for a long
# time (default one hour of game time, 216000 frames at 60 a second).
# Reports how the run ended and the resident memory near the start, at the
# end and at its peak, sampled from /proc every half second.
#   bench/soak.sh [FRAMES] [SEED] [BUILD]
# SOAK_BUTTONS lists the buttons pressed (default the arrows and Decision;
# add Cancel to open the menu).
# Also reports the display frames spent in each scene (--scene-frames) and,
# from the state dump at the end, where the party stood.
set -euo pipefail
frames=${1:-216000}
seed=${2:-1}
build=${3:-build}
program="$build/kestrel"
[ -x "$program" ] || { echo "soak: $program is not built" >&2; exit 2; }
[ -f "$build/demo/Kestrel.qdb" ] || { echo "soak: the demo is not built in $build/demo" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$build/demo" "$work/game"

# Random presses: each holds for 1 to 40 frames, with pauses between.
python3 - "$frames" "$seed" "${SOAK_BUTTONS:-Up Down Left Right Decision}" >"$work/input.txt" <<'EOF'
import random, sys
frames, seed, buttons = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3].split()
rng = random.Random(seed)
frame = 0
while frame < frames:
    length = rng.randint(1, 40)
    last = min(frame + length - 1, frames - 1)
    print(f"{frame}-{last} {rng.choice(buttons)}")
    frame = last + 1 + rng.randint(0, 20)
EOF

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || true; }

start=$(date +%s.%N)
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$program" --headless --game-folder "$work/game" \
  --rtp "$build/rtp" --frames "$frames" --seed "$seed" --input "$work/input.txt" \
  --dump-state "$work/state.json" --scene-frames "$work/scenes.json" >"$work/out.txt" 2>"$work/err.txt" </dev/null &
pid=$!
first="" last="" peak=0
while kill -0 "$pid" 2>/dev/null; do
  now=$(rss "$pid")
  if [ -n "$now" ]; then
    # The first sample after a second of play, when start-up is over.
    if [ -z "$first" ] && awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN {exit !(n - s >= 1)}'; then first=$now; fi
    last=$now
    [ "$now" -gt "$peak" ] && peak=$now
  fi
  sleep 0.5
done
rc=0
wait "$pid" || rc=$?
seconds=$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN {printf "%.1f", n - s}')

echo "soak: $frames frames, seed $seed, $seconds s"
if [ "$rc" -gt 128 ]; then
  echo "soak: CRASH, signal $((rc - 128))"
elif [ "$rc" -ne 0 ]; then
  echo "soak: exit code $rc"
else
  echo "soak: ended normally"
fi
[ -s "$work/err.txt" ] && { echo "soak: standard error:"; head -n 20 "$work/err.txt"; }
echo "soak: RSS after 1 s ${first:-?} kB, at the end ${last:-?} kB, peak $peak kB"
if [ -s "$work/scenes.json" ]; then
  python3 - "$work/scenes.json" <<'EOF' || true
import json, sys
names = ["field", "menu", "battle", "shop", "name entry", "save/load", "title", "game over", "debug"]
frames = json.load(open(sys.argv[1]))
def name(key):
    return names[int(key)] if key.isdigit() and int(key) < len(names) else f"scene {key}"
print("soak: frames per scene: " + ", ".join(f"{name(k)} {v}" for k, v in frames.items()))
EOF
fi
if [ -s "$work/state.json" ]; then
  python3 - "$work/state.json" <<'EOF' || true
import json, sys
state = json.load(open(sys.argv[1]))
# The hero record (raw chunk 104): field 11 the map, 12 and 13 the cell.
raw = bytes.fromhex("".join(r["hex"] for r in state.get("$raw", []) if r.get("id") == 104))
def ber(at):
    value = 0
    while at < len(raw):
        b = raw[at]; at += 1
        value = (value << 7) | (b & 0x7F)
        if b < 0x80: break
    return value, at
fields, at = {}, 0
while at < len(raw) and raw[at] != 0:
    field, at = ber(at)
    length, at = ber(at)
    fields[field] = ber(at)[0]
    at += length
print(f"soak: at the end scene {state.get('System', {}).get('Scene', '?')}, the party on map {fields.get(11, '?')} at ({fields.get(12, '?')}, {fields.get(13, '?')})")
EOF
fi
exit "$rc"
