#!/usr/bin/env bash
# Saves pictures of the suite's windows for a person to look at, as BMP files
# in the folder given (default build/screenshots): the main program's service
# window and both tray menus (Trayhost.exe is started under Xvfb and ended
# afterwards), then the modules' windows and dialogs, each opened by its own
# command through vxsnap.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshots}
build="${VX_BUILD_DIR:-$root/build/win32}"
mkdir -p "$out"
[ -x "$build/tools/vxsnap.exe" ] && [ -f "$build/bin/Trayhost.exe" ] || {
  echo "build the win32 tree first (scripts/run-suite.sh or scripts/test-all.sh)"; exit 1; }
. "$root/scripts/xvfb.sh"
unset DISPLAY
vx_start_xvfb 121 150
build=$(cd "$build" && pwd)
# A prefix of its own beside the tests' one, with its own server on this
# display.
export VX_WINEPREFIX="$build/wineprefix-shots"
"$root/scripts/wine-prefix.sh" "$build" >/dev/null || { echo "the Wine prefix could not be made"; exit 1; }
. "$root/scripts/wine-env.sh" "$build"
"$root/scripts/register-modules.sh" "$build" >/dev/null
# The first-run wizard would hold the start-up (and the window) up: it is
# marked as done in this prefix, as after a user's first start.
wine reg add 'HKCU\Software\Korvel\Verdanix\3' /v WelcomeInitComplete /t REG_DWORD /d 1 /f \
  >/dev/null 2>&1
# Wine draws the window frames itself (Xvfb has no window manager).
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wine "$build/bin/Trayhost.exe" >/dev/null 2>&1 &
trayhost_pid=$!   # the program itself: wine execs into it
# vxsnap answers the boxes of the modules this build does not have.
for i in $(seq 1 6); do sleep 2; wine "$build/tools/vxsnap.exe" window /dev/null >/dev/null 2>&1 && break; done
for what in window mainmenu safemenu; do
  wine "$build/tools/vxsnap.exe" "$what" "$(winepath -w "$out/trayhost-$what.bmp")" &&
    echo "saved $out/trayhost-$what.bmp"
done
# Only the copy started here ends; a user's own running copy is not touched.
kill "$trayhost_pid" 2>/dev/null
for i in $(seq 1 50); do kill -0 "$trayhost_pid" 2>/dev/null || break; sleep 0.1; done
kill -9 "$trayhost_pid" 2>/dev/null
wait "$trayhost_pid" 2>/dev/null

# module NAME ProgID command title [values] [steps]: the steps' shot=NAME
# (and shot=NAME-suffix) pictures land in the output folder.
module() {
  local name=$1; shift
  local args=() a
  for a in "$@"; do
    case $a in
      shot=*) a="shot=$(winepath -w "$out/${a#shot=}.bmp")" ;;
    esac
    args+=("$a")
  done
  wine "$build/tools/vxsnap.exe" module "${args[@]}" || echo "no picture of $name"
}
module password Phrasebox.PhraseboxObject 200 Verdanix shot=phrasebox-password cancel
module newpassword Phrasebox.PhraseboxObject 300 Verdanix shot=phrasebox-newpassword cancel
module message Facekit.FacekitObject 100 Verdanix "text:100=The container was saved." shot=facekit-message cancel
module question Facekit.FacekitObject 101 Verdanix "text:100=Do you want to delete the entry?" int:101=1 \
  shot=facekit-question cancel
module error Facekit.FacekitObject 105 Verdanix "text:100=The file could not be read." int:201=2 shot=facekit-error cancel
module progress Facekit.FacekitProgressObject 1000 Verdanix "text:300=Packing files" \
  "text:301=C:\\Documents\\report.doc" int:400=40 shot=facekit-progress
module random Entropia.EntropiaObject 100 "Random" int:100=16 byte:101=1 shot=entropia-mouse cancel
# The shredder window, opened with an empty list as the main program opens it.
module shredder Shredder.ShredderUIObject 100 Shredder int:100=0 shot=shredder-window cancel
# The trace eraser window as the main program opens it (its welcome
# message is a message box of the support object, pictured above).
module tracewipe Tracewipe.TracewipeObject 200 "Trace eraser" shot=tracewipe-window cancel
# The settings sheet: its general page, then one page per registered
# provider, each found by its tab's title.
module settings Optionsdesk.OptionsdeskObject 100 "Verdanix Settings" shot=optionsdesk-general \
  page=Safe shot=optionsdesk-safe page=Desktop shot=optionsdesk-deskbolt \
  page=Password shot=optionsdesk-vaultbook page=Trace shot=optionsdesk-tracewipe \
  page=Clipboard shot=optionsdesk-clipboard page=Shredder shot=optionsdesk-shredder cancel
# The desktop lock's page of Windows 95, 98 and Me: vxsnap run as Windows 98.
appdefaults='HKCU\Software\Wine\AppDefaults\vxsnap.exe'
wine reg add "$appdefaults" /v Version /d win98 /f >/dev/null 2>&1
module settings98 Optionsdesk.OptionsdeskObject 100 "Verdanix Settings" page=Desktop \
  shot=optionsdesk-deskbolt98 cancel
wine reg delete "$appdefaults" /f >/dev/null 2>&1
# The lock window with a picture, then with the password prompt over it.
wine "$build/bin/deskbolt_snap.exe" "$(winepath -w "$out/deskbolt-locked.bmp")" \
  "$(winepath -w "$out/deskbolt-prompt.bmp")" "$(winepath -w "$root/lang/res/splash.bmp")" ||
  echo "no picture of the lock window"
# The password generator wizard: its rules page, then (the mouse dialog
# cancelled) its result page, shown without a password made.
module generator Entropia.PasswordGenerateUIObject 100 "PasswordGenrateUI" shot=entropia-generate-rules \
  next find=Random cancel find=PasswordGenrateUI page=1 shot=entropia-generate-result cancel
# The first-run wizard (pending again for it): its pages in turn up to the
# master password, then the other two shown directly.
wine reg delete 'HKCU\Software\Korvel\Verdanix\3' /v WelcomeInitComplete /f >/dev/null 2>&1
module welcome Welcome.WelcomeObject 100 "Welcome to Verdanix" shot=welcome-splash \
  next shot=welcome-main next shot=welcome-masterpassword page=3 shot=welcome-masterpassword2 \
  page=4 shot=welcome-finish cancel
# The carrier maker: its eight pages in the order the wizard adds them
# (main, search, search finished, create, scan, scan result, record, record
# result), shown without a search run or a carrier made.
module carriermaker Covermill.CovermillObject 100 "Carrier maker" int:200=1000 shot=covermill-main \
  page=1 shot=covermill-search page=2 shot=covermill-searchfinish page=3 shot=covermill-create \
  page=4 shot=covermill-scan page=5 shot=covermill-scanresult page=6 shot=covermill-record \
  page=7 shot=covermill-recordresult cancel
# The sound recorder: Wine has no sound device, so the device's error comes
# first; then the recorder in its no-device state. The picture scanner.
module recorder Covermill.SoundRecorderObject 100 Verdanix int:200=1000 shot=covermill-recorder-error \
  cancel find="Sound recorder" shot=covermill-recorder cancel
module scanner Covermill.GraphicScannerObject 100 "Picture scanner" shot=covermill-scanner cancel
# The password manager: a new database (its password chosen, the note
# after opening pressed away), three entries added through the entry
# dialog, then the window and the entry dialog of a fourth.
# Each run starts from no database, so that the window shows just these.
rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/*/password.vxp
entry() { echo click=226 find=Entry "type=208:$1" "type=217:$2" "type=209:$3" click=1 find=Manager; }
module vaultbook Vaultbook.VaultbookUIObject 120 Manager "type=201:shots 42" "type=204:shots 42" click=1 \
  find=Manager click=1 find=Manager $(entry Mail ann m41l) $(entry Bank ben b4nk) $(entry Shop sue sh0p) \
  shot=vaultbook-window click=226 find=Entry type=208:Library type=217:lee \
  "type=215:https://library.example/?u=*USERNAME*" shot=vaultbook-entry cancel find=Manager cancel
# Clipboard encryption: the choice between sealing and opening, the text to
# seal (typed in), its password and the box after sealing; then, with the
# sealed text on the clipboard, the choice to open, the password and the
# opened text.
clipboard_text="Dear Tom, the meeting moves to Thursday. Bring the map."
module clipseal Postcloak.ClipboardObject 200 "Clipboard Encryption" shot=postcloak-choice click=207 \
  find=Verdanix "type=201:$clipboard_text" shot=postcloak-encrypttext click=1 \
  find=Verdanix "type=201:shots 42" "type=204:shots 42" click=1 find=Verdanix shot=postcloak-encrypted click=1
module clipopen Postcloak.ClipboardObject 200 "Clipboard Encryption" click=208 \
  find=Verdanix "type=201:shots 42" click=1 find=Verdanix shot=postcloak-decrypted cancel
# The container manager with a new container: two files and a folder
# dropped on it (the welcome note answered away for good first); closed
# without saving.
wine reg add 'HKCU\Software\Korvel\Verdanix\3\DontShowDialogs' /v Wizard_CheckBoxWelcome /t REG_DWORD /d 1 /f \
  >/dev/null 2>&1
module wizard Wizard.WizardObject 100 "Container manager" command=57600 \
  'drop=C:\windows\win.ini' 'drop=C:\windows\system.ini' 'drop=C:\windows\Fonts' \
  shot=wizard-manager command=57602 find="Container manager" click=218

# The key-exchange wizard on an empty database: its fifteen pages in the
# order the wizard adds them (main, carrier away, no pending keys; the
# initiator's random, carrier, name and finish pages; the responder's
# received-carrier, random, carrier, name and finish pages; the finalize
# received-carrier, choose-key and finish pages), shown without a step run.
module keybridge Keybridge.KeybridgeObject 100 "Key exchange" shot=keybridge-main \
  page=1 shot=keybridge-carrieraway page=2 shot=keybridge-noprivatekeys page=3 shot=keybridge-initrandom \
  page=4 shot=keybridge-initcarrier page=5 shot=keybridge-initname page=6 shot=keybridge-initfinish \
  page=7 shot=keybridge-respondgetcarrier page=8 shot=keybridge-respondrandom \
  page=9 shot=keybridge-respondcarrier page=10 shot=keybridge-respondname page=11 shot=keybridge-respondfinish \
  page=12 shot=keybridge-finalizegetcarrier page=13 shot=keybridge-finalizechoosekey \
  page=14 shot=keybridge-finalizefinish cancel
# The hash page of Explorer's property sheets, as the Explorer bridge adds it
# for a file (its digest shown at once) and for a folder (computed on a
# double-click).
for what in "file:C:\\windows\\win.ini" "folder:C:\\windows\\Fonts\\"; do
  wine "$build/tools/vxsnap.exe" shellpage "${what#*:}" "$(winepath -w "$out/explorerbridge-hashpage-${what%%:*}.bmp")" ||
    echo "no picture of the hash page (${what%%:*})"
done
# The Explorer extension (switched on in this prefix only), asked as
# Explorer asks it: the context menu of a file with the suite's submenu
# opened, the same for a container, and the file's property sheet with the
# hash page.
wine reg add 'HKCU\Software\Korvel\Verdanix\3' /v ShellExtensionActive /t REG_DWORD /d 1 /f \
  >/dev/null 2>&1
explorer_files="$build/screenshot-files"
mkdir -p "$explorer_files"
printf 'Minutes of the meeting on Thursday.\r\n' >"$explorer_files/Minutes.txt"
printf 'not a real container' >"$explorer_files/Papers.vxp"
for shot in "menu Minutes.txt foldermenu-file" "menu Papers.vxp foldermenu-container" \
            "page Minutes.txt foldermenu-hashpage"; do
  set -- $shot
  wine "$build/tools/vxsnap.exe" explorer "$1" "$(winepath -w "$explorer_files/$2")" \
    "$(winepath -w "$out/$3.bmp")" || echo "no picture of $3"
done
# The order program: its six pages filled in as a customer fills them, its
# about box, the message of an incomplete address and the close question.
wine "$build/bin/cartwise_snap.exe" "$(winepath -w "$out")" || echo "no pictures of Cartwise"

# The diagnostics program: its dialog before a run and with the report of
# one (the installation folder as the main program records it).
wine reg add 'HKCU\Software\Korvel\Verdanix\3' /v ClientDirectory /d "$(winepath -w "$build/bin")" /f \
  >/dev/null 2>&1
wine "$build/bin/checkup_snap.exe" "$(winepath -w "$out/checkup-start.bmp")" \
  "$(winepath -w "$out/checkup-report.bmp")" || echo "no picture of the diagnostics program"
"$root/scripts/wine-prefix.sh" "$build" --stop
kill "$vx_xvfb_pid" 2>/dev/null
