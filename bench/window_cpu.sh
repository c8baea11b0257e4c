#!/bin/sh
# Processor time of a standing game in a window under a virtual X server
# without a graphics card: the whole process (every thread), as a share of
# one core, over a measuring time after a warm-up.
#
#   bench/window_cpu.sh [SCALE [SECONDS [PRESENT]]]
#
# SCALE is the window scale (2: 640 x 480, 4: 1280 x 960), PRESENT is passed
# to --present (auto, surface or gpu). Needs xvfb-run; run from the source
# folder after a build (build/kestrel, build/demo, build/rtp).
# Targets: under 5 % at 640 x 480, under 8 % at 1280 x 960.
set -eu
scale=${1:-2}
seconds=${2:-30}
present=${3:-auto}
warmup=5
build=${BUILD:-build}
command -v xvfb-run >/dev/null || { echo "window_cpu: xvfb-run is not installed" >&2; exit 2; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
xvfb-run -a -s '-screen 0 1600x1200x24' "$build/kestrel" --window --scale "$scale" --present "$present" \
  --game-folder "$build/demo" --rtp "$build/rtp" >"$log" 2>&1 &
runner=$!

# The game is the child of xvfb-run's shell that runs our program.
pid=""
for _ in $(seq 50); do
  pid=$(pgrep -n -f "^$build/kestrel --window --scale $scale " || true)
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "window_cpu: the game did not start" >&2; cat "$log" >&2; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
sleep "$warmup"
before=$(ticks "$pid")
sleep "$seconds"
after=$(ticks "$pid")
threads=$(ls "/proc/$pid/task" | wc -l)
kill "$pid" 2>/dev/null || true
wait "$runner" 2>/dev/null || true

awk -v a="$after" -v b="$before" -v hz="$hz" -v s="$seconds" -v scale="$scale" -v t="$threads" -v p="$present" \
  'BEGIN { printf "window %dx%d present %s: %.1f %% of a core over %d s, %d threads\n", 320*scale, 240*scale, p, (a-b)/hz/s*100, s, t }'
