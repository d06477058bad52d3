#!/usr/bin/env bash
# Prints what a build folder holds: libraries, programs and the registered tests.
set -euo pipefail
dir="${1:-build}"
cd "$(dirname "$0")/.."
echo "Build summary of $dir:"
echo "Libraries:"
find "$dir/src" -name '*.a' -printf '  %P (%s bytes)\n' | sort
echo "Programs:"
find "$dir" -path "$dir/CMakeFiles" -prune -o -type f -executable ! -name '*.so' ! -name '*.sh' -printf '  %P\n' | grep -v CMakeFiles | sort
echo "Plug-in bundle:"
find "$dir/bundle" -type f \( -name '*.so' -o -name '*.resembed' \) -printf '  %P (%s bytes)\n' 2>/dev/null | sort || true
ctest --test-dir "$dir" -N | tail -n 1
