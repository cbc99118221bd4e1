#!/usr/bin/env bash
# Builds everything and runs every test: once as built, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, after a few seconds of each fuzz target, so CTest's summary comes
# last. Installs what is missing first (Debian packages, when run as root).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh test

jobs=$(nproc)
status=0

echo "=== fuzz targets ==="
./scripts/fuzz.sh --brief || status=1

for preset in default sanitize; do
  echo "=== $preset build ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests ==="
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
