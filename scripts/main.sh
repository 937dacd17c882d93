#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the most complete
# program there is. Extra arguments go to that program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
# "krvwiz-demo [operation] [DIR]": the repository setup wizard in batch mode
# on the embedded repository, in a directory of its own.
if [ "${1:-}" = "krvwiz-demo" ]; then
  shift
  exec bash scripts/krvwiz-demo.sh "$@"
fi
for prog in QVW QVR krvwiz; do
  if [ -x "build/bin/$prog" ]; then
    exec "build/bin/$prog" "$@"
  fi
done
echo "No program is built yet: the libraries and platform layers are built and tested (see README.md)." >&2
