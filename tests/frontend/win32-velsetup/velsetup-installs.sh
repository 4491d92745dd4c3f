#!/usr/bin/env bash
# End to end: velsetup.exe, started from a copy of the staged dist/ folder
# whose name holds letters of several scripts ("Apps é€日本 Ελ Ки 😀"), on
# Wine's virtual desktop under Xvfb, installs the 13 files into
# C:\Program Files\Velmora3 of the Wine prefix when Install is pressed and
# confirmed, and ends with exit code 0 when Finish is pressed and the start
# is declined. It then shows up in the Start menu (Velmora.lnk) and in the
# user's uninstall key, and "velsetup.exe /uninstall" from the installed
# folder (the uninstall entry's command) removes the files, the Start-menu
# entry, velmora's start-up link and the key, and keeps the image list.
#
#   velsetup-installs.sh DIST_DIR [SCREENSHOT_DIR] [stopped]
#
# With "stopped", vmfaq.htm is missing beside velsetup.exe: Cancel at its copy
# error ends the installation unfinished; the files copied before it and the
# folder are removed again, Close asks nothing and the exit code is 1.
#
# SCREENSHOT_DIR receives velsetup-start.png (the dialog as it opens) and
# velsetup-finished.png (after the installation; velsetup-stopped.png in
# the stopped run).
set -euo pipefail

dist="$(realpath "$1")"
shots="${2:-}"
scenario="${3:-installs}"
# shellcheck source=scripts/wine-harness.sh
. "$(dirname "$0")/../../../scripts/wine-harness.sh"
wine_require Xvfb xdotool import convert

readonly files=(velmora.exe readme.txt vmindex.htm options.htm vmfaq.htm vmintro.htm vmsysreq.htm
    vmtoc.htm vmwhatis.htm hottips.htm vmrnotes.htm vmintro.txt vazorez.gif)
for file in velsetup.exe "${files[@]}"; do
    [[ -f $dist/$file ]] || { echo "FAIL: $dist/$file is missing"; exit 1; }
done

# A prefix of its own, made anew for each run.
work="$(dirname "$dist")/velsetup-e2e-$scenario"
rm -rf "$work"
mkdir -p "$work"
wine_fresh_prefix "$work/prefix"
target="$WINEPREFIX/drive_c/Program Files/Velmora3"
wine_x_server

# Setup copies from the folder it runs from, whatever its name.
source="$work/Apps é€日本 Ελ Ки 😀"
mkdir -p "$source"
cp -a "$dist/." "$source/"
[[ $scenario != stopped ]] || rm "$source/vmfaq.htm"
# Wine's drive Z: is the root of the Linux file system.
setup_exe="Z:${source//\//\\}\\velsetup.exe"
# Started by itself on the prefix's virtual desktop, so that its exit code
# is the wine command's.
wine_virtual_desktop 800x600
wine "$setup_exe" >"$work/wine.log" 2>&1 &
setup_pid=$!
wine_track "$setup_pid"

desktop_window() { xdotool search --name 'Wine desktop' 2>/dev/null | head -1; }
has_desktop() { [[ -n $(desktop_window) ]]; }
# The share of navy pixels on the screen: the dialog's ground.
navy_share() {
    import -window root "$work/screen.png"
    convert "$work/screen.png" -fill black +opaque 'rgb(0,0,128)' -fill white -opaque 'rgb(0,0,128)' \
        -format '%[fx:mean]' info:
}
dialog_shown() { awk -v share="$(navy_share)" 'BEGIN { exit !(share > 0.05) }'; }
# A window of the Wine desktop titled exactly $1 is shown: keys go to a box
# only once it is there, however long a loaded machine takes to open it.
window_shown() { [[ -n $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) ]]; }
all_installed() {
    for file in "${files[@]}"; do [[ -f $target/$file ]] || return 1; done
}
snapshot() {
    [[ -n $shots ]] || return 0
    mkdir -p "$shots"
    import -window root -crop 800x600+0+0 +repage "$shots/$1"
}
press() {
    xdotool key --delay 100 "$@"
    sleep 1.5
}
# Wine's desktop has no window manager to hand the dialog the keyboard at
# start, so Install is clicked. Its place comes from the navy client area:
# the template is 322 dialog units wide and Install's centre lies 134 units
# from the left edge and 14 units above the bottom edge.
click_install() {
    local geometry w h x y
    geometry="$(convert "$work/screen.png" -fill black +opaque 'rgb(0,0,128)' -trim \
        -format '%w %h %X %Y' info:)"
    read -r w h x y <<<"$geometry"
    xdotool mousemove $((x + w * 134 / 322)) $((y + h - w * 14 / 322)) click 1
    sleep 1.5
}

wait_for 60 has_desktop || { echo "FAIL: Wine's virtual desktop did not open"; cat "$work/wine.log"; exit 1; }
wait_for 60 dialog_shown || { echo "FAIL: the navy setup dialog did not appear"; exit 1; }
sleep 1
snapshot velsetup-start.png

[[ ! -e $target ]] || { echo "FAIL: $target exists before Install"; exit 1; }
dialog_shown
click_install
wait_for 60 window_shown Confirm || { echo "FAIL: Install asked nothing"; exit 1; }
press Return # Yes in "Confirm"

velsetup_ended() { ! kill -0 "$setup_pid" 2>/dev/null; }
# Waits for velsetup.exe to end and checks its exit code.
expect_exit() {
    wait_for 20 velsetup_ended || { echo "FAIL: velsetup.exe is still running after $2"; exit 1; }
    local code=0
    wait "$setup_pid" || code=$?
    [[ $code == "$1" ]] || { echo "FAIL: velsetup.exe exited with $code after $2, not $1"; exit 1; }
}

if [[ $scenario == stopped ]]; then
    wait_for 60 window_shown Error || { echo "FAIL: no copy error for the missing vmfaq.htm"; exit 1; }
    press Escape # Cancel: stop the installation
    wait_for 60 window_shown 'Setup Not Finished' || { echo "FAIL: no \"Setup Not Finished\" box"; exit 1; }
    snapshot velsetup-stopped-box.png
    press Return
    snapshot velsetup-stopped.png
    [[ ! -e $target ]] || { echo "FAIL: $target is left after the stopped installation:"; ls -la "$target"; exit 1; }
    press Escape # Close: ends without asking to start anything
    expect_exit 1 "Close"
    echo "velsetup.exe stopped at the copy error, removed what it had copied and exited with 1"
    exit 0
fi

wait_for 30 all_installed || { echo "FAIL: the files did not all arrive in $target"; ls -la "$target" || true; exit 1; }
wait_for 60 window_shown 'Setup Complete' || { echo "FAIL: no \"Setup Complete\" box"; exit 1; }
press Return # OK in "Setup Complete"
snapshot velsetup-finished.png
press Escape    # Finish: asks whether to start the program
wait_for 60 window_shown Setup || { echo "FAIL: Finish asked nothing"; exit 1; }
press Tab Return # No
expect_exit 0 "Finish and No"

status=0
for file in "${files[@]}"; do
    cmp -s "$dist/$file" "$target/$file" || { echo "FAIL: $file differs from dist/"; status=1; }
done
cmp -s "$dist/velsetup.exe" "$target/velsetup.exe" || { echo "FAIL: no uninstaller velsetup.exe in the target"; status=1; }
extra="$(cd "$target" && ls -A | sort | comm -23 - <(printf '%s\n' velsetup.exe "${files[@]}" | sort))"
[[ -z $extra ]] || { echo "FAIL: unexpected files in the target: $extra"; status=1; }
[[ $status == 0 ]] || exit 1
echo "velsetup.exe installed the 13 files and its uninstaller into C:\\Program Files\\Velmora3"

# The Start-menu entry and the uninstall entry of the installing user.
programs="$(find "$WINEPREFIX/drive_c/users" -ipath '*/Start Menu/Programs' -type d | head -1)"
[[ -f $programs/Velmora.lnk ]] || { echo "FAIL: no Velmora.lnk in the Start menu's Programs folder"; exit 1; }
# The link holds the target's path in one or two byte characters.
tr -d '\0' <"$programs/Velmora.lnk" | grep -aqi 'Program Files\\Velmora3\\velmora\.exe' ||
    { echo "FAIL: Velmora.lnk does not lead to the installed velmora.exe"; exit 1; }
readonly uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
value() { wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
expect_value() {
    [[ "$(value "$1")" == "$2" ]] || { echo "FAIL: $1 is '$(value "$1")', not '$2'"; exit 1; }
}
expect_value DisplayName 'Velmora 3.0'
expect_value DisplayVersion '3.0'
expect_value Publisher 'Zavorovaz'
expect_value InstallLocation 'C:\Program Files\Velmora3'
expect_value DisplayIcon 'C:\Program Files\Velmora3\velmora.exe'
expect_value UninstallString '"C:\Program Files\Velmora3\velsetup.exe" /uninstall'
expect_value NoModify 0x1
expect_value NoRepair 0x1
echo "Velmora.lnk is in the Start menu and $uninstall_key holds the entry"

# A start-up link as velmora's "start with Windows" makes it, and an image
# list, which the uninstaller keeps unless asked.
startup="$(find "$programs" -maxdepth 1 -iname startup -type d | head -1)"
[[ -n $startup ]] || { echo "FAIL: the prefix has no Startup folder"; exit 1; }
cp "$programs/Velmora.lnk" "$startup/velmora.lnk"
list="$WINEPREFIX/drive_c/windows/Velmora.LST"
printf 'C:\\pictures\\sea.bmp\r\n' >"$list"

# Run as Windows runs the uninstall entry: the installed velsetup.exe.
wine "C:\\Program Files\\Velmora3\\velsetup.exe" /uninstall >>"$work/wine.log" 2>&1 &
wine_track $!
wait_for 60 window_shown 'Uninstall Velmora' || { echo "FAIL: /uninstall asked nothing"; exit 1; }
snapshot velsetup-uninstall-question.png
press Return # Yes: remove Velmora
wait_for 60 window_shown 'Uninstall Velmora' || { echo "FAIL: no question about the settings"; exit 1; }
press Tab Return # No: keep the settings and the image list
wait_for 60 window_shown 'Uninstall Velmora' || { echo "FAIL: no report of what was removed"; exit 1; }
snapshot velsetup-uninstalled.png
press Return
uninstall_done() { ! window_shown 'Uninstall Velmora' && [[ ! -e $target ]]; }
wait_for 30 uninstall_done || { echo "FAIL: $target is still there after the uninstall:"; ls -la "$target"; exit 1; }
[[ ! -e $programs/Velmora.lnk ]] || { echo "FAIL: the Start-menu entry is left"; exit 1; }
[[ ! -e $startup/velmora.lnk ]] || { echo "FAIL: the start-up link is left"; exit 1; }
! wine reg query "$uninstall_key" >/dev/null 2>&1 || { echo "FAIL: $uninstall_key is left"; exit 1; }
[[ -f $list ]] || { echo "FAIL: the image list was removed without being asked"; exit 1; }
echo "velsetup.exe /uninstall removed the installation, its Start-menu entry, the start-up link and the key"
