#!/usr/bin/env bash
# Sets everything up on a fresh machine, builds the debug preset (AddressSanitizer + UBSan)
# and runs the whole CTest suite.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug -j "$(nproc)"
