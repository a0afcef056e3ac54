#!/usr/bin/env bash
# Sets everything up on a fresh machine, builds the release preset and starts Lifelines.
# Extra arguments go to the program, e.g. ./run.sh demo --frames 600 or ./run.sh gallery
set -euo pipefail
cd "$(dirname "$0")"
# Setting up and building report on stderr, so that stdout is the program's own.
./scripts/install-deps >&2
cmake --preset release >/dev/null
cmake --build --preset release >&2
if [[ $# -eq 0 ]]; then
  # The game: in a window when there is a display, otherwise a headless play of the saved level
  # that prints its summary.
  if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    exec ./build/release/app/lifelines play
  fi
  exec ./build/release/app/lifelines play --headless --until-result
fi
exec ./build/release/app/lifelines "$@"
