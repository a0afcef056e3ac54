#!/usr/bin/env bash
# Sets everything up on a fresh machine, builds the debug preset (AddressSanitizer + UBSan)
# and runs the whole CTest suite.
set -euo pipefail
cd "$(dirname "$0")"
# Setting up and building report on stderr, so that stdout is the tests' own.
./scripts/install-deps >&2
cmake --preset debug >/dev/null
cmake --build --preset debug >&2
ctest --preset debug -j "$(nproc)"
