#!/usr/bin/env bash
# Runs the benchmarks of a build made by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
for program in build/bench/*_bench; do
  "$program" "$@"
done
