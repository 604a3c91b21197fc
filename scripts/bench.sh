#!/usr/bin/env bash
# Runs the benchmarks of a build made by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
# The window benchmarks need a display: a virtual one, deep enough for the program's colours.
for program in build/bench/*_bench; do
  xvfb-run -a -s "-screen 0 1600x1200x24" "$program" "$@"
done
