#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for SECONDS.
#
#   fuzz/run.sh SECONDS [TARGET...]     (targets: bmp gif jpeg png webp list settings)
#   fuzz/run.sh --build-only [TARGET...]
#   fuzz/run.sh --no-build SECONDS [TARGET...]
#
# Each target starts from its seed corpus (fuzz/corpus/TARGET, read only) and
# grows a working corpus in build-fuzz/corpus/TARGET. A crash, leak, timeout
# or failed check leaves its input in fuzz/crashes/TARGET/ (keep it in the
# repository: the regression tests replay it) and makes this script exit
# non-zero once every target has run. Extra libFuzzer flags may be passed in
# FUZZ_FLAGS (e.g. FUZZ_FLAGS="-runs=10000000"). --build-only builds the
# targets and runs none; --no-build runs the targets built before (CI builds
# them while other tests run, then runs each for a few seconds).
# VELMORA_JOBS sets the number of parallel build jobs (default: the cores).
set -uo pipefail

build_targets=1
run_targets=1
case "${1:-}" in
    --build-only) run_targets=0; shift ;;
    --no-build) build_targets=0; shift ;;
esac
if [[ $run_targets == 1 ]]; then
    if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
        echo "usage: $0 [--no-build] SECONDS [TARGET...] | $0 --build-only [TARGET...]" >&2
        exit 2
    fi
    seconds="$1"
    shift
fi
fuzz_dir="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$fuzz_dir")"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(bmp gif jpeg png webp list settings)

if [[ $build_targets == 1 ]]; then
    CC=clang CXX=clang++ cmake -S "$fuzz_dir" -B "$build" >/dev/null \
        || { echo "fuzz: configure failed" >&2; exit 2; }
    cmake --build "$build" -j"${VELMORA_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}" \
        || { echo "fuzz: building the targets failed" >&2; exit 2; }
fi
[[ $run_targets == 1 ]] || { echo "fuzz: built ${targets[*]}"; exit 0; }

# Per-target limits: the largest input tried and the slowest single run
# that still counts as fine. A list or settings file is a few hundred bytes;
# 1024 leaves room for long lines and foreign content at several times the
# speed of larger inputs (every settings lookup walks the whole file).
declare -A max_len=([bmp]=4096 [gif]=4096 [jpeg]=8192 [png]=8192 [webp]=8192 [list]=1024 [settings]=1024)

failed=()
mkdir -p "$build/logs"
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    crashes="$fuzz_dir/crashes/$target"
    log="$build/logs/$target.log"
    mkdir -p "$corpus" "$crashes"
    dict=()
    [[ -f "$fuzz_dir/dict/$target.dict" ]] && dict=(-dict="$fuzz_dir/dict/$target.dict")
    echo "fuzz: $target for ${seconds}s (log: $log)"
    # shellcheck disable=SC2086
    "$build/bin/fuzz_$target" "${dict[@]}" \
        -max_total_time="$seconds" -print_final_stats=1 \
        -max_len="${max_len[$target]:-4096}" -timeout=25 -rss_limit_mb=2560 -malloc_limit_mb=2048 \
        -artifact_prefix="$crashes/" ${FUZZ_FLAGS:-} \
        "$corpus" "$fuzz_dir/corpus/$target" >"$log" 2>&1
    status=$?
    runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | awk '{print $2}')"
    if [[ $status -ne 0 ]]; then
        echo "fuzz: $target FOUND A PROBLEM after ${runs:-?} runs (exit $status); see $log" >&2
        grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|.*check failed)' "$log" | head -5 >&2
        failed+=("$target")
    else
        echo "fuzz: $target clean after ${runs:-?} runs"
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz: findings in: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: no findings"
