#!/usr/bin/env bash
# Runs the host's validation against a build's plug-in bundle.
#   scripts/validate.sh BUILD_DIR [validate options...]
#       scrall-host validate at strictness 10 (options given later win),
#       with the build's own host and bundle (build them first).
#   scripts/validate.sh --tsan
#       builds the host and the bundle under ThreadSanitizer in build-tsan
#       (or $SCRALL_TSAN_DIR) and runs the validation's threads and editor
#       checks there.
set -euo pipefail
cd "$(dirname "$0")/.."

run() {
  local dir=$1
  shift
  local host="$dir/tools/host/scrall-host"
  local bundle="$dir/bundle/Scrall.bundle"
  if [[ ! -x "$host" || ! -d "$bundle" ]]; then
    echo "validate.sh: $dir has no scrall-host or bundle; build the targets scrall-host and ScrallBundle" >&2
    exit 2
  fi
  "$host" validate "$bundle" --strictness 10 "$@"
}

if [[ $# -ge 1 && $1 == --tsan ]]; then
  dir=${SCRALL_TSAN_DIR:-build-tsan}
  cmake -S . -B "$dir" -G Ninja -DSCRALL_TSAN=ON -DSCRALL_BENCH=OFF >/dev/null
  cmake --build "$dir" -j "$(nproc)" --target scrall-host ScrallBundle
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
  run "$dir" --check threads --check editor
  exit 0
fi
if [[ $# -lt 1 ]]; then
  echo "usage: scripts/validate.sh BUILD_DIR [validate options...] | scripts/validate.sh --tsan" >&2
  exit 2
fi
dir=$1
shift
if [[ -f "$dir/CMakeCache.txt" ]] && grep -q '^SCRALL_SANITIZE:BOOL=ON' "$dir/CMakeCache.txt"; then
  # A leak or an error in the plug-in fails the run.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
fi
run "$dir" "$@"
