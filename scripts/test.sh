#!/usr/bin/env bash
# Runs every test of a build folder (default: build).
set -euo pipefail
dir="${1:-build}"
cd "$(dirname "$0")/.."
scripts/check-layers.sh "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
