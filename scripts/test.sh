#!/usr/bin/env bash
# Installs what Kestrel needs, builds it, and runs every test: first the normal build, then a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. Needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

scripts/build.sh build
# The monitor's tests need a display: Xvfb, with Mesa's software renderer. The screen tests
# drive the real program on X servers of their own with xdotool, where a busy machine can miss
# a step's timing: a test gets a second run, and one that fails twice fails.
# No test takes a minute; one that hangs fails after five.
(cd build && xvfb-run -a ctest --output-on-failure --parallel "$(nproc)" --repeat until-pass:2 \
  --timeout 300)

# The sanitizer build runs everything that needs no OpenGL. It is optimised less and keeps only
# line tables, which its reports need, to build in half the time.
scripts/build.sh build-asan -DKESTREL_SANITIZE=ON -DKESTREL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
(cd build-asan && ctest --output-on-failure --parallel "$(nproc)" --label-exclude gl --timeout 300)
