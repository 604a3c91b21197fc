#!/usr/bin/env bash
# Installs what Kestrel needs, builds it, and runs every test: first the normal build, then a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. Needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

scripts/build.sh build
# The monitor's tests need a display: Xvfb, with Mesa's software renderer.
(cd build && xvfb-run -a ctest --output-on-failure --parallel "$(nproc)")

# The sanitizer build runs everything that needs no OpenGL.
scripts/build.sh build-asan -DKESTREL_SANITIZE=ON -DKESTREL_BENCH=OFF
(cd build-asan && ctest --output-on-failure --parallel "$(nproc)" --label-exclude gl)
