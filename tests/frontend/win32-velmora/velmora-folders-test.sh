#!/usr/bin/env bash
# Folders as sources of pictures, under 64-bit Wine on a private X server,
# from the command line as a user runs it: without a running velmora
# (--add-folder, --folders, --next showing a folder picture rendered into
# the cache folder, --status, --previous, --favourite, --ban, --unban), then
# with one (a picture added to the folder is counted, the folder made to
# vanish counts 0 and comes back, --remove-folder). Names in several
# scripts, and a link back up the tree that must not be followed round.
#
#   velmora-folders-test.sh VELMORA_EXE WORK_DIR
set -euo pipefail
exe="$(readlink -f "$1")"
work="$(readlink -f "$2")"
# shellcheck source=scripts/wine-harness.sh
. "$(dirname "$0")/../../../scripts/wine-harness.sh"
wine_require Xvfb import convert

wine_session "$work"
drive="$WINEPREFIX/drive_c"

# The prefix's Pictures folder is a link to the real home: the favourites
# must go into the prefix.
for folder in "$drive"/users/*/Pictures; do
  if [ -L "$folder" ]; then rm "$folder" && mkdir "$folder"; fi
done

# In byte order below C:\pics: sub/green.bmp, then the Japanese PNG.
mkdir -p "$drive/pics/sub"
convert -size 800x600 xc:lime -type TrueColor "BMP3:$drive/pics/sub/green.bmp"
convert -size 640x480 xc:blue "PNG24:$drive/pics/日本の写真.png"
printf 'not a picture' >"$drive/pics/notes.txt"
ln -s .. "$drive/pics/sub/loop"
: >"$drive/windows/Velmora.LST"
( cd "$drive/pics" && find . | sort ) >"$work/before.txt"

setting freq 0 # every 30 minutes: nothing changes by itself during the test
setting mins 30
setting pick 1
"$WINESERVER" -w
# A minimised editor keeps the virtual desktop up, so the wallpaper shows.
wine start /min notepad >/dev/null 2>&1
sleep 3

is_colour() { [ "$(pixel 400 300)" = "$1" ]; }
green='0,255,0'
blue='0,0,255'
pics='C:\pics'
japanese='C:\pics\日本の写真.png'

# ------------------------------------------------------ none running

expect 0 --add-folder "$pics"
[ "$out" = "Added the folder C:\\pics." ] || fail "--add-folder says: $out"
expect 0 --add-folder 'C:\pics\sub'
[ "$out" = "The folder C:\\pics\\sub is inside C:\\pics, which is already on the list; nothing was added." ] ||
  fail "--add-folder of a folder inside says: $out"
expect 2 --add-folder 'C:\nowhere'
[ "$err" = "velmora: The folder C:\\nowhere does not exist; nothing was added." ] || fail "a missing folder: $err"
expect 2 --add-folder 'C:\pics\notes.txt'
[ "$err" = "velmora: C:\\pics\\notes.txt is not a folder; nothing was added." ] || fail "a file: $err"
expect 0 --folders
[ "$out" = $'2\tC:\\pics' ] || fail "--folders says: $out"

expect 0 --next
wait_for 10 is_colour "$green" || fail "--next did not show the folder's first picture: $(pixel 400 300)"
expect 0 --status
grep -qxF "folders: 1 folders, 2 pictures" <<<"$out" || fail "--status says: $out"
grep -qxF 'showing: C:\pics\sub\green.bmp' <<<"$out" || fail "--status says: $out"
expect 0 --next
wait_for 10 is_colour "$blue" || fail "the second --next did not show the Japanese PNG: $(pixel 400 300)"
expect 0 --status
grep -qxF "showing: $japanese" <<<"$out" || fail "--status says: $out"
expect 0 --previous
wait_for 10 is_colour "$green" || fail "--previous did not go back: $(pixel 400 300)"

expect 0 --favourite
case "$out" in
  'Copied C:\pics\sub\green.bmp to C:\users\'*'\Pictures\Velmora Favourites\green.bmp') ;;
  *) fail "--favourite says: $out" ;;
esac
copy="${out#* to C:\\}"
cmp -s "$drive/pics/sub/green.bmp" "$drive/${copy//\\//}" || fail "the favourite is not a copy of the picture"
expect 0 --favourite
grep -qF 'Velmora Favourites\green (2).bmp' <<<"$out" || fail "a second --favourite says: $out"

expect 0 --ban
[ "$out" = 'Banned C:\pics\sub\green.bmp: it will not be shown again.' ] || fail "--ban says: $out"
wait_for 10 is_colour "$blue" || fail "--ban did not change the picture: $(pixel 400 300)"
expect 0 --next
wait_for 10 is_colour "$blue" || fail "the banned picture came back: $(pixel 400 300)"
expect 0 --unban 'C:\pics\sub\green.bmp'
[ "$out" = 'C:\pics\sub\green.bmp can be shown again.' ] || fail "--unban says: $out"
expect 2 --unban 'C:\pics\sub\green.bmp'
[ "$err" = 'velmora: C:\pics\sub\green.bmp is not banned' ] || fail "a second --unban says: $err"

# The pictures were rendered into the cache folder, nothing beside them.
( cd "$drive/pics" && find . | sort ) >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >/dev/null || fail "files appeared beside the pictures: $(diff "$work/before.txt" "$work/after.txt")"
ls "$drive"/users/*/AppData/Local/Velmora/velmora-*.bmp >/dev/null 2>&1 ||
  fail "no rendered picture in the cache folder: $(ls "$drive"/users/*/AppData/Local/Velmora)"

# ------------------------------------------------------ one running

wine "$exe" &
first=$!
wine_track "$first"
running_status() { run --status && grep -qF "velmora is running" <<<"$out"; }
wait_for 30 running_status || fail "the running velmora did not answer --status: $code $out $err"
folders_are() { run --folders && [ "$code" = 0 ] && [ "$out" = "$1" ]; }
wait_for 10 folders_are $'2\tC:\\pics' || fail "the running velmora's --folders says: $out"

mkdir -p "$drive/pics/Ελληνικά"
convert -size 800x600 xc:red -type TrueColor "BMP3:$drive/pics/Ελληνικά/red.bmp"
wait_for 10 folders_are $'3\tC:\\pics' || fail "a picture added while running is not counted: $out"
expect 0 --next
expect 0 --next
wait_for 10 is_colour '255,0,0' || fail "the added picture did not become the wallpaper: $(pixel 400 300)"

# History, favourites and bans go to the running velmora too.
expect 0 --previous
wait_for 10 is_colour "$green" || fail "--previous to the running velmora did not go back: $(pixel 400 300)"
expect 0 --favourite
grep -qF 'Velmora Favourites\green (3).bmp' <<<"$out" || fail "--favourite to the running velmora says: $out"
expect 0 --ban
[ "$out" = 'Banned C:\pics\sub\green.bmp: it will not be shown again.' ] || fail "--ban to the running velmora: $out"
wait_for 10 is_colour '255,0,0' || fail "--ban to the running velmora did not change: $(pixel 400 300)"
expect 0 --unban 'C:\pics\sub\green.bmp'
expect 2 --unban 'C:\pics\nothing.bmp'
[ "$err" = 'velmora: C:\pics\nothing.bmp is not banned' ] || fail "--unban of another to the running velmora: $err"

mv "$drive/pics" "$drive/pics.away"
wait_for 20 folders_are $'0\tC:\\pics' || fail "a folder that vanished still counts: $out"
mv "$drive/pics.away" "$drive/pics"
wait_for 20 folders_are $'3\tC:\\pics' || fail "the folder's pictures did not come back with it: $out"

expect 0 --remove-folder "$pics"
[ "$out" = "Removed the folder C:\\pics." ] || fail "--remove-folder says: $out"
expect 0 --folders
[ -z "$out" ] || fail "--folders after the removal says: $out"
expect 2 --remove-folder "$pics"
[ "$err" = "velmora: The folder C:\\pics is not on the list; nothing was removed." ] ||
  fail "a second --remove-folder says: $err"
expect 0 --quit
echo "PASS"
