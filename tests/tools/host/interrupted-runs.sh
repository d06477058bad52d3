#!/usr/bin/env bash
# Runs that cannot go on end as failed runs do. A render of a long input
# ended by SIGINT or SIGTERM while it runs leaves its folder as it was (the
# old output and state untouched, no temporary beside them) and dies by that
# signal, as its parent asked; so does a validation, its temporary home
# removed. A tone at the host's limits that a memory
# limit cannot hold fails with a message and exit status 1, leaving nothing.
#   interrupted-runs.sh SCRALL_HOST BUNDLE SANITIZED
set -euo pipefail
host=$1
bundle=$2
sanitized=$3
check=$(basename "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$check: $*" >&2
  exit 1
}

# Ten minutes of stereo silence at 48 kHz: far longer to process than it
# takes to send a signal.
python3 - "$work/long.wav" <<'PY'
import sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(48000)
    second = bytes(4 * 48000)
    for _ in range(600):
        out.writeframes(second)
PY

# A state of the plug-in's, as the old state the render is to replace.
"$host" state save "$work/old.state" >/dev/null

# The folder's names and contents, to compare before and after.
listing() { (cd "$1" && for f in * .[!.]*; do [[ -e $f ]] && printf '%s %s\n' "$f" "$(md5sum <"$f")"; done) || true; }

interrupted() {
  local signal=$1 expected=$2 status=0 pid before
  local out=$work/out-$signal
  mkdir -p "$out"
  echo "the old output" >"$out/rendered.wav"
  cp "$work/old.state" "$out/rendered.state"
  before=$(listing "$out")
  # Its own process, with the signals at their defaults (a background job
  # of a script would ignore SIGINT).
  (exec env --default-signal "$host" render "$work/long.wav" "$out/rendered.wav" --save-state "$out/rendered.state" \
    >"$work/$signal.out" 2>"$work/$signal.err") &
  pid=$!
  # Under way once its outputs' temporaries are made beside them.
  for _ in $(seq 1 600); do
    (($(ls -A "$out" | wc -l) > 2)) && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if (($(ls -A "$out" | wc -l) <= 2)); then
    kill -9 "$pid" 2>/dev/null || true
    cat "$work/$signal.out" "$work/$signal.err"
    fail "($signal) the render never made its outputs ready"
  fi
  kill -s "$signal" "$pid"
  wait "$pid" || status=$?
  cat "$work/$signal.out" "$work/$signal.err"
  if ((status != expected)); then
    fail "($signal) the render ended with status $status, not $expected (death by the signal)"
  fi
  if [[ $(listing "$out") != "$before" ]]; then
    fail "($signal) the render's folder is not as it was:
$(listing "$out")"
  fi
  echo "($signal) the interrupted render left its folder as it was and died by the signal"
}
interrupted INT 130
interrupted TERM 143

# A validation sent SIGTERM once it has made its temporary home stops after
# the check that runs, removes the home and dies by the signal.
mkdir -p "$work/tmp"
(TMPDIR=$work/tmp exec "$host" validate "$bundle" --strictness 10 >"$work/validate.out" 2>&1) &
pid=$!
for _ in $(seq 1 600); do
  [[ -n $(ls -A "$work/tmp") ]] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
[[ -n $(ls -A "$work/tmp") ]] || fail "(validate) the validation made no temporary home: $(cat "$work/validate.out")"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
cat "$work/validate.out"
if ((status != 143)); then
  fail "(validate) the validation ended with status $status, not 143 (death by SIGTERM)"
fi
if [[ -n $(ls -A "$work/tmp") ]]; then
  fail "(validate) the interrupted validation left $(ls -A "$work/tmp")"
fi
echo "(validate) the interrupted validation removed its temporary home and died by the signal"

# The tone's buffers at 768 kHz for 600 s are gigabytes; the limit lets the
# host start, not hold them.
if [[ $sanitized == 1 ]]; then
  # AddressSanitizer reserves more address space than the limit allows, and
  # reports an allocation it cannot make instead of throwing std::bad_alloc.
  echo "(memory) skipped under AddressSanitizer, whose allocator does not throw on a failed allocation"
  exit 0
fi
mkdir -p "$work/tone"
status=0
(ulimit -v 1000000 && exec "$host" tone "$work/tone/tone.wav" --rate 768000 --seconds 600) \
  >"$work/tone.out" 2>"$work/tone.err" || status=$?
cat "$work/tone.out" "$work/tone.err"
if ((status != 1)) || ! grep -q '^scrall-host: out of memory' "$work/tone.err"; then
  fail "(memory) the tone under a memory limit ended with status $status, not 1 with a message"
fi
if [[ -n $(ls -A "$work/tone") ]]; then
  fail "(memory) the tone that failed left: $(ls -A "$work/tone")"
fi
echo "(memory) the tone the memory could not hold failed with a message, leaving nothing"
