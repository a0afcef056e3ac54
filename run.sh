#!/usr/bin/env bash
# Sets everything up on a fresh machine, builds the release preset and starts Lifelines.
# Extra arguments go to the program, e.g. ./run.sh demo --frames 600
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release
if [[ $# -eq 0 ]]; then
  exec ./build/release/app/lifelines demo
fi
exec ./build/release/app/lifelines "$@"
