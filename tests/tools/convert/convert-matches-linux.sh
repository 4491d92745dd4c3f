#!/usr/bin/env bash
# velmora-convert.exe under Wine must turn every picture into the same bytes,
# with the same messages and exit status, as the Linux build.
#
#   convert-matches-linux.sh LINUX_CONVERT WINDOWS_CONVERT_EXE [SHARED_DIR]
#
# Wine runs in the prefix of the Windows build (the folder above the
# program's bin/), or in $VELMORA_WINEPREFIX when that is set.
# The pictures are the fuzz corpora (fuzz/corpus/{bmp,gif,jpeg}) and, when
# SHARED_DIR (default: ../shared beside the project root) holds them, the
# public suites in SHARED_DIR/picture-suites/files. Each batch (one folder of
# pictures) is copied twice into a scratch folder and converted there in one
# run per platform, so Wine starts once per batch rather than once per file.
# The messages and the exit status are compared per batch; the files each run
# leaves behind (the written BMPs) are compared byte for byte.
set -euo pipefail

root="$(cd "$(dirname "$0")/../../.." && pwd)"
if [[ ! -x $1 ]]; then
    echo "SKIP: no Linux velmora-convert at $1 to compare with (build the Linux build first)"
    exit 77
fi
linux_convert="$(realpath "$1")"
windows_convert="$(realpath "$2")"
shared="${3:-$root/../shared}"
prefix="${VELMORA_WINEPREFIX:-$(dirname "$(dirname "$windows_convert")")/wineprefix}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/convert-compare.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# batch name, source folder, extension to give the files ("" keeps names)
batches=()
for kind in bmp gif jpeg; do
    ext="$kind"
    [[ $kind == jpeg ]] && ext=jpg
    batches+=("fuzz-$kind|$root/fuzz/corpus/$kind|$ext")
done
if [[ -d $shared/picture-suites/files ]]; then
    for dir in "$shared"/picture-suites/files/*/; do
        batches+=("suite-$(basename "$dir")|$dir|")
    done
else
    echo "note: $shared/picture-suites/files is absent; comparing the fuzz corpora only"
fi

# Undoes the text-mode line ends of the Windows C run-time ("\n" is written
# as "\r\n"), so that both outputs hold the program's own bytes.
strip_text_mode() { sed -e 's/\r$//' "$1"; }

failures=0
written=0
for batch in "${batches[@]}"; do
    IFS='|' read -r name source ext <<<"$batch"
    files=()
    for side in linux windows; do
        mkdir -p "$scratch/$side/$name"
    done
    while IFS= read -r -d '' file; do
        base="$(basename "$file")"
        [[ -n $ext ]] && base="$base.$ext"
        cp "$file" "$scratch/linux/$name/$base"
        cp "$file" "$scratch/windows/$name/$base"
        files+=("$base")
    done < <(find "$source" -maxdepth 1 -type f -print0 | sort -z)
    [[ ${#files[@]} -gt 0 ]] || continue

    set +e
    (cd "$scratch/linux/$name" && "$linux_convert" -- "${files[@]}" \
        >"$scratch/$name.linux.out" 2>"$scratch/$name.linux.err")
    linux_status=$?
    (cd "$scratch/windows/$name" && bash "$root/scripts/wine-run.sh" --prefix "$prefix" "$windows_convert" -- "${files[@]}" \
        >"$scratch/$name.windows.out" 2>"$scratch/$name.windows.err")
    windows_status=$?
    set -e

    problem=""
    [[ $linux_status == "$windows_status" ]] || problem+=" exit status $linux_status vs $windows_status;"
    for stream in out err; do
        if ! cmp -s "$scratch/$name.linux.$stream" \
            <(strip_text_mode "$scratch/$name.windows.$stream"); then
            problem+=" std$stream differs;"
            diff <(cat "$scratch/$name.linux.$stream") \
                <(strip_text_mode "$scratch/$name.windows.$stream") | head -20 || true
        fi
    done
    if ! diff -r -q "$scratch/linux/$name" "$scratch/windows/$name"; then
        problem+=" written files differ;"
    fi
    count=$(find "$scratch/linux/$name" -iname '*.gif.bmp' -o -iname '*.jpg.bmp' | wc -l)
    written=$((written + count))
    if [[ -n $problem ]]; then
        echo "FAIL $name (${#files[@]} pictures):$problem"
        failures=$((failures + 1))
    else
        echo "ok   $name: ${#files[@]} pictures, $count written, exit status $linux_status"
    fi
done

# A run in which nothing was converted would compare nothing.
if [[ $written -eq 0 ]]; then
    echo "FAIL: no picture was converted at all"
    exit 1
fi
[[ $failures -eq 0 ]] || exit 1
echo "velmora-convert.exe matches the Linux build ($written pictures written)"
