#!/usr/bin/env bash
# tidybook.exe under Wine in an X display, driven with xdotool as a person
# would, from the program's folder as the installer and the zip carry it:
#   start       the main window appears with its Japanese texts (screenshot);
#   run         a folder typed and applied, 実行, 完了しました, the workbooks tidy by openpyxl;
#   settings    the close writes tidybook.INI beside the program in code page 932; a file
#               naming a Japanese folder is read back at the next start and that folder runs;
#               where the program's folder cannot be written, %APPDATA%\tidybook\tidybook.INI;
#   com         the same run with the test COM server registered as "Excel.Application";
#   progress    a long run: the progress dialog, 中止, the workbooks after it untouched;
#   companions  the about box (the running program's version resource, read by OCR) and
#               the help window from the menu;
#   english     TIDYBOOK_LANG=en: the window, a run and its message in English;
#   password    workbooks with a password to open: the dialog, a wrong password asked
#               again, the right one, the next workbook opened with it unasked; both
#               saved encrypted and tidy (msoffcrypto-tool and openpyxl);
#   share       started on a share's folder (\\fileserver\共有\経理, served by the prefix's
#               dosdevices/unc) and, as "Send to" starts it, on two workbooks there: the folder
#               box shows the share's folder, 実行 tidies them; a share typed into the box;
#   long        started on a folder of more than 300 characters of Japanese names, and on a
#               workbook in it: listed and tidied.
# Usage: window_test.sh BUILD_DIR [SCREENSHOT_DIR] [JOURNEY...]   (default: all)
set -euo pipefail
build=$(realpath "$1")
shots=${2:-}
shift $(( $# < 2 ? $# : 2 ))
journeys=("$@")
[ ${#journeys[@]} -gt 0 ] || journeys=(start run settings com progress companions english password share long)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
work=$(realpath "$work")
xvfb_pid=""
log=/dev/null

finish() {
  set +e
  running && kill "$program_pid" 2>/dev/null
  chattr -i "$work/program" 2>/dev/null
  [ -n "${WINEPREFIX:-}" ] && rm -rf "$WINEPREFIX/dosdevices/unc/fileserver"  # the share journey's links
  stop_wine
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$log" ] && sed 's/^/  program: /' "$log" >&2
  [ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/failure.png" 2>/dev/null
  display_report
  exit 1
}
shot() {  # window, name
  [ -n "$shots" ] || return 0
  mkdir -p "$shots" && import -window "$1" "$shots/$2.png" 2>/dev/null || true
}

. "$here/wine_display.sh"
start_wine_display

# The program's folder, as installed.
cmake --install "$build" --prefix "$work/program" >/dev/null
program=$(winpath "$work/program/tidybook.exe")
ini="$work/program/tidybook.INI"
appdata_ini="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/tidybook/tidybook.INI"
rm -f "$appdata_ini"

# The client area of the main window is 774 x 591 below the menu bar; the
# places below are in it. Wine's top-level X window is the window's client
# area and menu; the menu's height is what is left. The main window's title
# is the executable's name, a message box's the program's title.
main=""
menu=0
start_main() {  # log name, [NAME=VALUE]..., [-- ARGUMENT...]
  log="$work/$1.log"
  shift
  local env=() arguments=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do env+=("$1"); shift; done
  [ $# -gt 0 ] && shift && arguments=("$@")
  start_program "$log" "${env[@]}" "$WINEDIR/wine64" "$program" "${arguments[@]}"
  main=$(wait_window 'tidybook\.exe' 600) || fail "no main window ($(program_state))"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  menu=$((HEIGHT - 591))
  [ "$WIDTH" = 774 ] && [ "$menu" -gt 0 ] || fail "main window of ${WIDTH}x${HEIGHT}"
  sleep 1  # first paint
}
click() { click_at "$main" "$1" $((menu + $2)); }
# The message box that a run ends with: waits for it (a run of more than half
# a second shows its progress dialog first, of the same title), sets box and text.
box=""
text=""
run_message() {
  local others="$main ${1:-}"
  for _ in $(seq 600); do
    box=$(wait_window tidybook 50 "$others") || { running || fail "the program ended during the run"; continue; }
    sleep 0.3
    text=$(message_text "$box")
    [ -n "$text" ] && return 0
    sleep 0.2
  done
  fail "no message box after the run"
}
dismiss() {
  focus "$1" >/dev/null || true
  click_at "$1" 10 10  # the pointer on the box: it takes the keys
  xdotool key Return
  gone "$1" || fail "the message box stayed open"
}
type_folder() {  # folder (a path of this machine, or a Windows path starting with a backslash)
  local path delay lost
  path=$1
  [[ $path == '\'* ]] || path=$(winpath "$1")
  # Synthetic keys can be lost on a loaded machine: a folder that arrived
  # misspelt is not found, and is typed once more, slowly.
  for delay in 40 120; do
    click 380 49
    sleep 0.3
    xdotool key --delay 60 ctrl+a
    xdotool type --delay "$delay" "$path"
    sleep 0.3
    click 181 78  # 対象ファイル最新化
    sleep 1
    lost=$(wait_window tidybook 10 "$main") || return 0
    echo "the folder was not found as typed; typing it once more, slowly" >&2
    dismiss "$lost"
  done
  fail "the typed folder $path was not found"
}
close_main() {
  close_window "$main"
  ended || fail "the program is still running after its window was closed ($(program_state))"
  [ "$exit_status" = 0 ] || fail "the program exited with $exit_status"
}
untidy_books() {  # folder
  rm -rf "$1"
  "$python" "$app_tests/make_workbooks.py" "$1" "$work/expected.json"
}
tidy_books() {  # folder, what
  "$python" "$app_tests/check_workbooks.py" "$1" "$work/expected.json" >"$work/check.txt" 2>&1 ||
    fail "$2: workbooks not tidy: $(cat "$work/check.txt")"
}
# Whether the settings file is code page 932 (not UTF-8) and names the folder.
ini_names_folder() {  # file, folder
  "$python" - "$1" "$(winpath "$2")" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
text = data.decode("cp932")
want = "EditFileDir=" + sys.argv[2]
if want not in text.splitlines():
    sys.exit(f"no line {want!r} in {text!r}")
if any(ord(c) > 127 for c in want) and want.encode("utf-8") in data:
    sys.exit("the folder is written in UTF-8, not code page 932")
EOF
}

journey_start() {
  rm -f "$ini"
  start_main start
  shot "$main" main-window
  close_main
  echo "ok start: the main window, ${WIDTH}x${HEIGHT}"
}

journey_run() {
  untidy_books "$work/books"
  start_main run
  type_folder "$work/books"
  shot "$main" main-window-listed
  click 691 496  # 実行
  run_message
  shot "$box" completion-message
  [ "$(red_pixels "$box")" -lt 10 ] || fail "run: the run ended in an error report: $text"
  [ "$text" = "完了しました" ] || [[ "$text" == *"完了しました"* ]] || fail "run: the message reads [$text]"
  dismiss "$box"
  close_main
  tidy_books "$work/books" run
  echo "ok run: 完了しました, the workbooks tidy"
}

journey_settings() {
  # The close after a run writes the folder, in code page 932 as Windows does.
  rm -f "$ini"
  books="$work/books-設定"
  untidy_books "$books"
  untidy_books "$work/books"
  start_main settings-first
  type_folder "$work/books"
  close_main
  [ -f "$ini" ] || fail "settings: no tidybook.INI beside the program after the close"
  ini_names_folder "$ini" "$work/books" || fail "settings: tidybook.INI after the first close"

  # A file naming a Japanese folder, in code page 932: read at the start, the
  # folder's workbooks listed and run without typing anything.
  "$python" - "$ini" "$(winpath "$books")" <<'EOF'
import sys
lines = ["[Form]", "Top=40", "Left=30", "[Dir]", "EditFileDir=" + sys.argv[2],
         "[Sheet]", "RadioButtonSheet1=1", "RadioButtonSheet2=0", "[A1]", "RadioButtonA11=1", "RadioButtonA12=0",
         "[Book]", "RadioButtonBook1=1", "RadioButtonBook2=0", "RadioButtonBook3=0", "RadioButtonBook4=0",
         "[Zoom]", "RadioButtonZoom1=1", "RadioButtonZoom2=0", "RadioButtonZoom3=0", "EditZoom="]
open(sys.argv[1], "wb").write("\r\n".join(lines + [""]).encode("cp932"))
EOF
  cp "$ini" "$work/ini-before"
  start_main settings-second
  # Left and Top are the frame's; the client area and menu lie below its caption.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  [ "$X" = 30 ] && [ "$Y" -gt 40 ] && [ "$Y" -lt 80 ] || fail "settings: the window is at $X,$Y (the file says 30,40)"
  click 691 496  # 実行, on the folder the file named
  run_message
  dismiss "$box"
  close_main
  tidy_books "$books" "settings (the folder read from the file)"
  ini_names_folder "$ini" "$books" || fail "settings: tidybook.INI after the second close"

  # The program's folder cannot be written (as Program Files for a standard
  # user): the file is the user's, in the roaming application data.
  rm -f "$ini"
  if chattr +i "$work/program" 2>/dev/null; then
    start_main settings-read-only
    type_folder "$work/books"
    close_main
    chattr -i "$work/program"
    [ ! -e "$ini" ] || fail "settings: a file was written into the read-only program folder"
    [ -f "$appdata_ini" ] || fail "settings: no %APPDATA%\\tidybook\\tidybook.INI"
    ini_names_folder "$appdata_ini" "$work/books" || fail "settings: %APPDATA%\\tidybook\\tidybook.INI"
    # Read back from there at the next start.
    untidy_books "$work/books"
    chattr +i "$work/program"
    start_main settings-read-only-again
    click 691 496
    run_message
    dismiss "$box"
    close_main
    chattr -i "$work/program"
    tidy_books "$work/books" "settings (the folder read from %APPDATA%)"
    rm -f "$appdata_ini"
    echo "ok settings: code page 932 beside the program, read back; %APPDATA% where the folder is read-only"
  else
    echo "ok settings: code page 932 beside the program, read back (the read-only folder needs chattr as root: not run)"
  fi
}

journey_com() {
  local server journal clsid
  server=$(winpath "$build/automation/com/testing/tidybook_test_excel_server.exe")
  journal="$work/journal.txt"
  clsid='{9280DD1B-BB7B-4C24-8EF9-887AC7835DDA}'
  untidy_books "$work/books"
  cp -a "$work/books" "$work/books-before"
  reg() { "$WINEDIR/wine64" reg "$@" >/dev/null 2>&1; }
  reg add 'HKLM\Software\Classes\Excel.Application\CLSID' /ve /d "$clsid" /f
  reg add "HKLM\\Software\\Classes\\CLSID\\$clsid\\ProgID" /ve /d Excel.Application /f
  reg add "HKLM\\Software\\Classes\\CLSID\\$clsid\\LocalServer32" /ve /d "\"$server\" --journal \"$(winpath "$journal")\"" /f
  start_main com
  type_folder "$work/books"
  click 691 496
  run_message
  dismiss "$box"
  close_main
  reg delete 'HKLM\Software\Classes\Excel.Application' /f
  reg delete "HKLM\\Software\\Classes\\CLSID\\$clsid" /f
  [[ "$text" == *"完了しました"* ]] || fail "com: the message reads [$text]"
  for _ in $(seq 100); do [ -s "$journal" ] && break; sleep 0.1; done
  [ -s "$journal" ] || fail "com: the test server was not used (no journal)"
  for name in A.xlsx b.xlsx 予定表.xlsx; do
    grep -qF "open $(winpath "$work/books")\\$name" "$journal" || fail "com: $name was not opened through COM: $(cat "$journal")"
    cmp -s "$work/books/$name" "$work/books-before/$name" || fail "com: $name was written although the server only plays Excel"
  done
  echo "ok com: every workbook opened through the registered server, $(grep -c '^call ' "$journal") calls"
}

journey_progress() {
  local count=2000 dialog box text saved
  "$python" "$app_tests/make_many_workbooks.py" "$work/many" "$count" 30
  cp -a "$work/many" "$work/many-before"
  start_main progress
  type_folder "$work/many"
  click 691 496
  dialog=$(wait_window tidybook 600 "$main") || fail "progress: no progress dialog"
  sleep 1
  shot "$dialog" progress-dialog
  import -window "$dialog" "$work/dialog-1.png"
  moved=""
  for _ in $(seq 100); do
    import -window "$dialog" "$work/dialog-2.png"
    [ "$(compare -metric AE -fuzz 8% "$work/dialog-1.png" "$work/dialog-2.png" null: 2>&1 | cut -d' ' -f1)" -gt 0 ] &&
      { moved=1; break; }
    sleep 0.2
  done
  [ -n "$moved" ] || fail "progress: the dialog does not change during the run"
  # 中止 has the keyboard focus in the dialog.
  focus "$dialog" >/dev/null || true
  click_at "$dialog" 5 5
  xdotool key space
  run_message "$dialog"
  dismiss "$box"
  close_main
  saved=$("$python" "$app_tests/check_stopped_run.py" "$work/many" "$work/many-before" "$count") || fail "progress: the workbooks after 中止"
  [[ "$text" == *"中止しました"* && "$text" == *"$count 件のブックのうち $saved 件を保存しました。"* ]] ||
    fail "progress: the message reads [$text] ($saved saved)"
  echo "ok progress: $saved of $count saved before 中止, the rest untouched"
}

journey_companions() {
  # The about box shows the version resource of the program that runs: this
  # copy's says 9.8.7.6, and the box's picture is read back by OCR.
  cp "$work/program/tidybook.exe" "$work/tidybook.exe.orig"
  "$python" - "$work/program/tidybook.exe" <<'EOF'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
old, new = "1.1.0.0".encode("utf-16-le"), "9.8.7.6".encode("utf-16-le")
if data.count(old) != 1:
    sys.exit(f"the version resource's FileVersion is not found once in {path}")
open(path, "wb").write(data.replace(old, new))
EOF
  start_main companions
  click 75 -8  # Help(&H) on the menu bar
  sleep 0.5
  xdotool key a  # About(&A)
  about=$(wait_window 'バージョン情報' 100 "$main") || fail "companions: the about box did not open"
  sleep 0.5
  shot "$about" about-box
  import -window "$about" "$work/about.png"
  convert "$work/about.png" -scale 300% -colorspace gray "$work/about-large.png"
  tesseract "$work/about-large.png" "$work/about" >/dev/null 2>&1 || fail "companions: tesseract failed"
  grep -Eq 'Version ?: ?9\.8\.7\.6' "$work/about.txt" && grep -q 'Tidybook' "$work/about.txt" ||
    fail "companions: the about box reads [$(tr '\n' ' ' <"$work/about.txt")]"
  close_window "$about"
  gone "$about" || fail "companions: the about box stayed open"
  click 75 -8
  sleep 0.5
  xdotool key h  # Help(&H)
  help=$(wait_window 'tidybook\.exe' 100 "$main") || fail "companions: the help window did not open"
  sleep 0.5
  shot "$help" help-window
  close_window "$help"
  close_main
  cp "$work/tidybook.exe.orig" "$work/program/tidybook.exe"
  echo "ok companions: the about box shows the running program's version resource; the help window"
}

journey_english() {
  rm -f "$ini"
  untidy_books "$work/books"
  start_main english TIDYBOOK_LANG=en
  shot "$main" main-window-en
  type_folder "$work/books"
  click 691 496
  run_message
  dismiss "$box"
  close_main
  [ "$text" = "Done" ] || [[ "$text" == *"Done"* && "$text" != *"完了"* ]] || fail "english: the message reads [$text]"
  tidy_books "$work/books" english
  echo "ok english: the run's message reads Done"
}

journey_password() {
  local corpus="$app_tests/../../engine/testdata/corpus" locked="" password="" candidate name secret ask again probe
  # The first encrypted corpus workbook the engine opens, and its password.
  for candidate in "calamine-pass_protected.xlsx 123" "poi-password.xls password"; do
    read -r name secret <<<"$candidate"
    probe=$(printf '%s\n' "$secret" | "$WINEDIR/wine64" "$work/program/tidybook-batch.exe" --check --json \
      --password-file - "$(winpath "$corpus/$name")" 2>/dev/null || true)
    if [[ -n "$probe" && "$probe" != *"パスワードで保護（暗号化）されたブックです"* && "$probe" != *"protected by a password (encrypted)"* ]]; then
      locked="$corpus/$name" password=$secret
      break
    fi
  done
  if [ -z "$locked" ]; then
    echo "skipped password: this engine does not open encrypted workbooks"
    return 0
  fi
  rm -rf "$work/locked" "$work/locked-made"
  "$python" "$app_tests/make_workbooks.py" "$work/locked-made" "$work/locked.json"
  mkdir -p "$work/locked"
  cp "$work/locked-made/A.xlsx" "$work/locked/a.xlsx"
  cp "$locked" "$work/locked/b 給与.xlsx"
  cp "$locked" "$work/locked/c 名簿.xlsx"
  start_main password
  type_folder "$work/locked"
  click 691 496
  ask=$(wait_window 'パスワード - tidybook' 600) || fail "password: no password dialog"
  sleep 0.5
  shot "$ask" password-dialog
  focus "$ask" >/dev/null || true
  xdotool type --delay 60 "typed-wrong-Q7x"
  xdotool key Return
  gone "$ask" || fail "password: the dialog stayed open after OK"
  again=$(wait_window 'パスワード - tidybook' 600) || fail "password: not asked again after a wrong password"
  sleep 0.5
  focus "$again" >/dev/null || true
  xdotool type --delay 60 "$password"
  xdotool key Return
  run_message "$again"
  dismiss "$box"
  close_main
  [[ "$text" == *"完了しました"* && "$text" != *"保存できなかった"* ]] || fail "password: the message reads [$text]"
  for b in "b 給与.xlsx" "c 名簿.xlsx"; do
    "$python" "$app_tests/check_encrypted.py" "$work/locked/$b" "$password" || fail "password: $b not saved encrypted and tidy"
  done
  # Neither password typed is in the settings file (written on the close),
  # nor in the user's settings folder and temporary files; the wrong one,
  # distinctive enough, not in Wine's registry either.
  local profile="$WINEPREFIX/drive_c/users/$(id -un)"
  printf '%s\n' "$password" "typed-wrong-Q7x" >"$work/typed.txt"
  "$python" "$app_tests/check_no_password.py" "$work/typed.txt" - "$work::$(winpath "$work")" "$work/locked" "$ini" \
    "$work/program/tidybook.exe" "$(dirname "$appdata_ini")" "$profile/AppData/Local/Temp" "$profile/Temp" \
    || fail "password: a typed password is in the settings or a temporary file"
  printf '%s\n' "typed-wrong-Q7x" >"$work/typed.txt"
  "$python" "$app_tests/check_no_password.py" "$work/typed.txt" - "$work" "$work/locked" "$ini" \
    "$work/program/tidybook.exe" "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" "$WINEPREFIX/userdef.reg" \
    || fail "password: the typed password is in Wine's registry"
  rm -f "$work/typed.txt"
  echo "ok password: asked again after a wrong password; both workbooks saved encrypted with the one typed; no password in the settings"
}

# Starts the program with ARGUMENTS, checks that the folder box shows FOLDER
# (the Windows spelling) and runs: 完了しました, the workbooks tidy.
started_on_runs() {  # what, folder of this machine, folder as the box shows it, argument...
  local what=$1 books=$2 shown=$3
  shift 3
  untidy_books "$books"
  start_main "$what" -- "$@"
  local box_text
  box_text=$(field_text "$main" 380 $((menu + 49)))
  [ "$box_text" = "$shown" ] || fail "$what: the folder box shows [$box_text], not [$shown]"
  click 691 496  # 実行
  run_message
  [[ "$text" == *"完了しました"* ]] || fail "$what: the message reads [$text]"
  dismiss "$box"
  close_main
  tidy_books "$books" "$what"
}

journey_share() {
  rm -f "$ini"
  local server="$WINEPREFIX/dosdevices/unc/fileserver" share='\\fileserver\共有'
  mkdir -p "$work/share" "$server"
  ln -sfn "$work/share" "$server/共有"
  started_on_runs share-folder "$work/share/経理" "$share\\経理" "$share\\経理"
  started_on_runs share-send-to "$work/share/経理" "$share\\経理" "$share\\経理\\A.xlsx" "$share\\経理\\b.xlsx"
  # Typed into the folder box (a share of ASCII names: typed keys, not an input method).
  ln -sfn "$work/share/経理" "$server/books"
  untidy_books "$work/share/経理"
  start_main share-typed
  type_folder '\\fileserver\books'
  click 691 496  # 実行
  run_message
  [[ "$text" == *"完了しました"* ]] || fail "share-typed: the message reads [$text]"
  dismiss "$box"
  close_main
  tidy_books "$work/share/経理" share-typed
  rm -f "$server/books"
  rm -f "$server/共有"
  echo "ok share: started on a share's folder and on two of its workbooks (Send to), a share typed, tidied"
}

journey_long() {
  rm -f "$ini"
  local long=$work/long folder
  for i in $(seq 12); do long="$long/部署の共有フォルダ_経理課_二〇二六年度_月次資料$i"; done
  folder="Z:${long//\//\\}\\books"
  [ ${#folder} -gt 300 ] || fail "long: the folder has only ${#folder} characters"
  started_on_runs long-folder "$long/books" "$folder" "$folder"
  started_on_runs long-workbook "$long/books" "$folder" "$folder\\予定表.xlsx"
  echo "ok long: started on a folder of ${#folder} characters and on a workbook in it, tidied"
}

for j in "${journeys[@]}"; do
  "journey_$j"
done
echo "window journeys under Wine passed: ${journeys[*]}"
