#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the normal
# build, the same tests under AddressSanitizer + UndefinedBehaviorSanitizer,
# the Windows build (i686 and x86_64) with its tests under Wine, and a short
# run of every libFuzzer target.
#
# The builds run one after the other at a low priority, each with every core;
# the tests of a build start as soon as it is built, at the normal priority,
# while the next build goes on. The tests spend much of their time waiting
# (for windows, timers, Wine), and the builds fill those gaps, so the cores
# are never idle. The Release build comes first, then the x86_64 Windows
# build, whose tests under Wine take longest and run beside the sanitizer
# build. Each step's output goes to build-logs/STEP.log and is printed
# when the step ends; a table of the steps' wall and CPU times closes the run.
# Every step runs even when an earlier one failed (only the tests of a failed
# build are left out); the exit code is 1 when any step failed.
#
# VELMORA_JOBS sets the number of parallel jobs (default: the cores).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root="$(pwd)"
bash scripts/install-deps.sh || exit 1
jobs="${VELMORA_JOBS:-$(nproc)}"
export VELMORA_JOBS="$jobs"
# The Wine tests mostly wait on Wine and on their X servers: twice as many at
# once as there are cores keeps the cores busy without crowding them.
wine_jobs=$((jobs * 2))
logs="$root/build-logs"
rm -rf "$logs"
mkdir -p "$logs"

# step NAME COMMAND...: runs COMMAND with its output in $logs/NAME.log,
# prints the log when it ends and records its status and times in
# $logs/NAME.status ("STATUS WALL USER SYS" in seconds).
step() {
  local name="$1" start end status
  shift
  start="$(date +%s.%N)"
  echo "== $name: started"
  (
    "$@"
    status=$?
    # The CPU time of this step's programs (the second line of `times`,
    # "XmY.ZZZs XmY.ZZZs"), in seconds; `times` runs in this shell, since in
    # a pipeline it would count the pipeline's own shell.
    times >"$logs/$name.times"
    awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); printf "%.0f ", t[1] * 60 + t[2] }; print "" }' \
      "$logs/$name.times" >"$logs/$name.cpu"
    exit $status
  ) >"$logs/$name.log" 2>&1
  status=$?
  end="$(date +%s.%N)"
  read -r user sys <"$logs/$name.cpu" || { user=0; sys=0; }
  echo "$status $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }') $user $sys" >"$logs/$name.status"
  {
    echo "== $name: output"
    cat "$logs/$name.log"
    if [ "$status" = 0 ]; then echo "== $name: passed"; else echo "== $name: FAILED (exit $status)"; fi
  } | flock "$logs/.print" cat
  return "$status"
}

# The builds, in order, at a low priority. A finished build leaves
# $logs/NAME.built (or NAME.broken) for the tests to wait on.
build() {
  local name="$1"
  shift
  if step "$name" nice -n 10 "$@"; then
    touch "$logs/$name.built"
  else
    touch "$logs/$name.broken"
  fi
}
builds() {
  build build-release bash -c 'cmake -S . -B build -DCMAKE_BUILD_TYPE=Release &&
                               cmake --build build -j"$VELMORA_JOBS"'
  build build-windows-x86_64 bash scripts/build-windows.sh --build-tests x86_64
  build build-asan bash -c 'cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
                                  -DVELMORA_BENCH=OFF && cmake --build build-asan -j"$VELMORA_JOBS"'
  build build-fuzz bash fuzz/run.sh --build-only
  # The shipping 32-bit set and its zip. It has no tests of its own, so it
  # comes last: the other builds' tests run beside it.
  build build-windows-i686 bash scripts/build-windows.sh i686
}

# after BUILD NAME COMMAND...: waits for BUILD and runs the step NAME when it
# was built.
after() {
  local built="$1" name="$2"
  shift 2
  while [ ! -e "$logs/$built.built" ] && [ ! -e "$logs/$built.broken" ]; do sleep 1; done
  if [ -e "$logs/$built.built" ]; then
    step "$name" "$@"
  else
    echo "1 0 0 0" >"$logs/$name.status"
    echo "== $name: not run, $built failed"
  fi
}
tests() {
  after build-release test-release ctest --test-dir build --output-on-failure -j"$jobs"
  # After the Release build, whose velmora-convert the Windows one is compared with.
  after build-windows-x86_64 test-windows ctest --test-dir build-windows/x86_64 --output-on-failure -j"$wine_jobs"
  after build-asan test-asan ctest --test-dir build-asan --output-on-failure -j"$jobs"
  after build-fuzz test-fuzz bash fuzz/run.sh --no-build 3
}

started="$(date +%s)"
builds &
builder=$!
tests
wait "$builder"

failed=0
echo "== Times (seconds; CPU as user and system time of each step's programs)"
printf '%-22s %-7s %6s %10s %10s\n' step result wall user system
for name in build-release test-release build-windows-x86_64 test-windows build-asan test-asan \
            build-fuzz test-fuzz build-windows-i686; do
  read -r status wall user sys <"$logs/$name.status"
  result=passed
  [ "$status" = 0 ] || { result=FAILED; failed=1; }
  printf '%-22s %-7s %6s %10s %10s\n' "$name" "$result" "$wall" "$user" "$sys"
done
echo "whole run: $(($(date +%s) - started)) s on $jobs cores"
if [ "$failed" = 0 ]; then
  echo "All tests passed."
else
  echo "Some steps FAILED: see their output above and build-logs/." >&2
fi
exit "$failed"
