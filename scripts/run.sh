#!/usr/bin/env bash
# Installs what Kestrel needs, builds it and starts the program: scripts/run.sh [SHOW]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DKESTREL_BENCH=OFF
exec build/src/app/kestrel "$@"
