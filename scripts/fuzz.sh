#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a
# few seconds; fails when one crashes. Does nothing without clang++.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, skipped"
  exit 0
fi

dir=build-fuzz
seconds="${FUZZ_SECONDS:-5}"

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DSCRALL_FUZZ=ON -DSCRALL_BENCH=OFF >/dev/null
cmake --build "$dir" --target fuzz -j "$(nproc)"

shopt -s nullglob
targets=("$dir"/tests/fuzz/fuzz_*)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no targets built" >&2
  exit 1
fi

for exe in "${targets[@]}"; do
  [ -x "$exe" ] || continue
  name="$(basename "$exe")"
  corpus="$dir/corpus/$name"
  artifacts="$dir/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  if [ -d "tests/fuzz/corpus/$name" ]; then seeds=("tests/fuzz/corpus/$name"); fi
  echo "== $name (${seconds}s)"
  "$exe" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}"
done
