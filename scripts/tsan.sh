#!/usr/bin/env bash
# Builds the test programs under ThreadSanitizer and runs their concurrency suites.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-tsan
cmake -S . -B "$dir" -G Ninja -DSCRALL_TSAN=ON -DSCRALL_BENCH=OFF >/dev/null
targets=(platform_tests base_tests dsp_toolkit_tests audiofile_tests dsp_framework_tests dsp_filters_tests dsp_distortion_tests dsp_meters_tests dsp_dynamics_tests dsp_boxmodeler_tests plugin_tests product_dsp_tests product_ui_analyser_tests product_ui_io_tests product_ui_filter_tests)
available=()
for t in "${targets[@]}"; do
  if cmake --build "$dir" --target help | grep -q "^$t:"; then available+=("$t"); fi
done
cmake --build "$dir" -j "$(nproc)" --target "${available[@]}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
for t in "${available[@]}"; do
  exe=$(find "$dir/tests" -maxdepth 1 -name "$t" -type f)
  "$exe" --gtest_filter='Concurrency*'
done
