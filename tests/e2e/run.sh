#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end tests: the window program under a real X server (Xvfb with openbox), driven with
# xdotool as a person would, printing through a real CUPS scheduler to a cups-pdf queue; and the
# renderer sending a job to the same queue. Each case runs in its own display with a fresh
# settings folder, bounded in time.
#
# Usage: tests/e2e/run.sh [CASE...]      (root: it starts CUPS and adds the PDF queue)
# Environment: E2E_BUILD_DIR (default build-e2e), CASE_TIMEOUT seconds per case (default 180).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

SAMPLE=$E2E_ROOT/examples/sample-report.txt

# --- cases --------------------------------------------------------------------------------

# Waits for the status window and reads its label as soon as it is painted: the program is held
# still with SIGSTOP for each picture, as the label may change within milliseconds. Prints the
# page number the label names; the picture is kept as $1.
read_status_window() {
  local picture=$1 id text='' page='' _
  id=$(find_window '^Printing\.\.\.$' 30) || die "no window captioned \"Printing...\" appeared"
  for _ in $(seq 1 20); do
    kill -STOP "$APP_PID"
    import -window "$id" "$picture" 2>/dev/null
    import -window root "${picture%.png}-screen.png" 2>/dev/null
    kill -CONT "$APP_PID"
    text=$(ocr_image "$picture")
    page=$(sed -n 's/.*Printing Page \([0-9][0-9]*\)\.\.\..*/\1/p' <<<"$text")
    [ -n "$page" ] && { echo "$page"; return 0; }
    # Mapped but not painted yet: the program paints when it next looks at its events.
    sleep 0.05
  done
  die "the status window reads \"$text\" instead of \"Printing Page <n>...\""
}

# Accepts the print dialog with Return, which prints to the default queue.
print_with_dialog() {
  local dialog
  dialog=$(find_window '^Print$') || die "the print dialog did not appear"
  import -window "$dialog" "$ARTIFACTS/print-dialog.png" 2>/dev/null
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Return
}

# Chooses Qt's own PDF entry, the printer list's last, and prints: the report's PDF goes to the
# program's current folder. The queue would take minutes over the many pages of a long job; our
# own PDF is written as the pages come.
print_to_file_with_dialog() {
  local dialog
  dialog=$(find_window '^Print$') || die "the print dialog did not appear"
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers End
  sleep 0.3
  import -window "$dialog" "$ARTIFACTS/print-dialog.png" 2>/dev/null
  xdotool key --clearmodifiers Return
}

# The number of pages of the PDF $1 once the job writing it is over (the status window gone).
pages_when_printed() {
  wait_window_gone '^Printing\.\.\.$' 120 || die "the status window stayed up after the job"
  for _ in $(seq 1 50); do [ -s "$1" ] && break; sleep 0.1; done
  [ -s "$1" ] || die "no PDF at $1"
  pdfinfo "$1" | awk '/^Pages:/ { print $2 }'
}

append_to_path() {
  click_edit
  xdotool key --clearmodifiers End
  xdotool type --clearmodifiers --delay 2 -- "$1"
}

# The sample report printed from the window program arrives in the queue's PDF laid out as the
# renderer lays it out, while the status window counts the pages.
case_print_sample() {
  local before pdf page
  start_app
  set_path "$SAMPLE"
  before=$(last_job_id)
  click_process
  print_with_dialog
  page=$(read_status_window "$ARTIFACTS/status-window.png") || exit 1
  [ "$page" = 1 ] || note "the status window was first seen at page $page: page 1 was never on screen"
  pdf=$(wait_job_pdf "$before") || die "the job did not arrive in $ZV_PDF_DIR"
  cp "$pdf" "$ARTIFACTS/from-cups.pdf"
  wait_window_gone '^Printing\.\.\.$' || die "the status window stayed up after the job"

  "$RENDER" -q -o "$ARTIFACTS/from-renderer.pdf" "$SAMPLE" || die "the renderer failed on the sample"
  compare_layout "$ARTIFACTS/from-renderer.pdf" "$pdf" >&2 ||
    die "the queue's PDF is not laid out as the renderer's"
  header_absent "$SAMPLE" "$pdf"

  # Enabled again: the edit box takes typing.
  append_to_path "-x"
  [ "$(edit_text)" = "$SAMPLE-x" ] || die "the main window does not take input after the job"
}

# The e-mail header, everything before the marker line, must not be printed: no line of it, by
# its first two words, shows up in the printed text.
header_absent() {
  local report=$1 pdf=$2 printed line probe count=0
  printed=$(pdftotext "$pdf" - | tr -s ' \n\f' '   ')
  while IFS= read -r line; do
    probe=$(awk '{ print $1, $2 }' <<<"$line")
    [ "$probe" = " " ] && continue
    count=$((count + 1))
    grep -qF -- "$probe" <<<"$printed" && die "the e-mail header was printed: \"$probe\""
  done < <(awk '/.STARTREP/ { exit } { print }' "$report" | tr -d '\r')
  ((count > 0)) || die "the report has no e-mail header to look for"
  note "none of the $count header lines was printed"
}

# While a job prints, the main window takes neither typing nor a second press of "Process";
# afterwards it does again. The status window counts on meanwhile.
case_disabled_during_job() {
  local long=$SCRATCH/long-report.txt pdf=$SCRATCH/long-report.pdf first later expected pages
  # Many pages, so there is time to try the window while the job runs.
  make_report "$long" 1 "$(token disabled)"
  add_short_pages "$long" 100000
  "$RENDER" -q -o "$ARTIFACTS/from-renderer.pdf" "$long" || die "the renderer failed"
  expected=$(pdfinfo "$ARTIFACTS/from-renderer.pdf" | awk '/^Pages:/ { print $2 }')
  cd "$SCRATCH" || die "no scratch folder"
  HOME=$SCRATCH start_app
  set_path "$long"
  click_process
  print_to_file_with_dialog
  first=$(read_status_window "$ARTIFACTS/status-first.png") || exit 1
  append_to_path "XYZ"
  click_process
  window_visible '^Printing\.\.\.$' || die "the job ended before the window could be tried"
  sleep 1
  later=$(read_status_window "$ARTIFACTS/status-later.png") || exit 1
  ((later > first)) || die "the status window still reads page $later, after page $first"
  pages=$(pages_when_printed "$pdf") || exit 1
  [ "$pages" = "$expected" ] || die "the job has $pages pages instead of $expected"
  sleep 1
  window_visible '^Print$' && die "a second print dialog opened: \"Process\" worked during the job"
  local text
  text=$(edit_text)
  [ "$text" = "$long" ] || die "typing reached the edit box during the job: \"$text\""
  # And enabled again afterwards.
  append_to_path "XYZ"
  [ "$(edit_text)" = "${long}XYZ" ] || die "the main window does not take input after the job"
}

# Reads the one message box that should be up, checks its text and closes it with Return.
expect_message() {
  local expected=$1 box
  box=$(find_window '^Vuzavuro Diri Dovuv') || die "no box captioned \"Vuzavuro Diri Dovuv\" appeared"
  expect_window_text "$box" "$expected" "$ARTIFACTS/message.png"
  window_visible '^Print$' && die "the print dialog opened"
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Return
  wait_window_gone '^Vuzavuro Diri Dovuv' || die "the box did not close on Return"
}

case_empty_path() {
  start_app
  [ -z "$(edit_text)" ] || die "the edit box is not empty at the first start"
  click_process
  expect_message "You have not assigned a filename!"
}

case_missing_file() {
  start_app
  set_path "$SCRATCH/no-such-report.txt"
  click_process
  expect_message "File not found."
}

# The focus starts in the path box; two tabs (past "...") reach "Simple Instructions", and the
# space bar opens the simple help; the two instruction buttons show one help window at a time;
# "Close..." has the focus in a fresh help window, so the space bar closes it again.
case_help_windows() {
  start_app
  xdotool key --clearmodifiers Tab Tab space
  local simple detailed
  simple=$(find_window '^Simple Help') || die "Tab, Tab and the space bar at start-up did not open \"Simple Help\""
  import -window "$simple" "$ARTIFACTS/simple-help.png" 2>/dev/null
  click_detailed_help
  detailed=$(find_window '^Detailed Help') || die "\"Detailed Instructions\" did not open \"Detailed Help\""
  import -window "$detailed" "$ARTIFACTS/detailed-help.png" 2>/dev/null
  wait_window_gone '^Simple Help' 5 || die "\"Simple Help\" stayed open beside \"Detailed Help\""
  xdotool windowactivate --sync "$detailed" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers space
  wait_window_gone '^Detailed Help' 5 || die "the space bar on a fresh \"Detailed Help\" did not close it"
  click_simple_help
  find_window '^Simple Help' >/dev/null || die "\"Simple Instructions\" did not open \"Simple Help\""
}

# Closing with Alt+F4 writes the path and the window's place; the next start restores both.
case_settings_on_close() {
  local ini=$SETTINGS_DIR/KRB-PlayByMail.INI
  start_app
  set_path "$SAMPLE"
  xdotool windowmove --sync "$MAIN" 123 145 >/dev/null 2>&1 || xdotool windowmove "$MAIN" 123 145
  sleep 0.5
  local left top
  read -r left top < <(frame_origin "$MAIN")
  close_main_window
  wait_app_exit || die "the program did not end after Alt+F4"
  [ "$APP_STATUS" = 0 ] || die "the program ended with status $APP_STATUS"
  [ -f "$ini" ] || die "closing wrote no $ini"
  cp "$ini" "$ARTIFACTS/"
  local expected
  expected=$(printf '[PRINTING_INFORMATION]\nPrevFilename=%s\nStartXPos=%s\nStartYPos=%s' \
    "$SAMPLE" "$left" "$top")
  [ "$(tr -d '\r' <"$ini")" = "$expected" ] ||
    die "the settings file holds:$(echo; cat -A "$ini") instead of:$(echo; echo "$expected")"

  # Started again, it stands where it was closed and offers the same path.
  KEEP_SETTINGS=1 start_app
  local again_left again_top
  read -r again_left again_top < <(frame_origin "$MAIN")
  [ "$again_left $again_top" = "$left $top" ] ||
    die "restarted at $again_left,$again_top instead of $left,$top"
  [ "$(edit_text)" = "$SAMPLE" ] || die "the path was not restored"
}

# The renderer sends the same document to the queue, and it arrives; an unknown queue is an error.
case_renderer_to_queue() {
  local before pdf status
  before=$(last_job_id)
  "$RENDER" -q -P "$ZV_QUEUE" "$SAMPLE" || die "zazovuvivi-render -P $ZV_QUEUE failed"
  pdf=$(wait_job_pdf "$before") || die "the renderer's job did not arrive"
  cp "$pdf" "$ARTIFACTS/from-cups.pdf"
  "$RENDER" -q -o "$ARTIFACTS/from-renderer.pdf" "$SAMPLE" || die "the renderer failed on the sample"
  compare_layout "$ARTIFACTS/from-renderer.pdf" "$pdf" >&2 ||
    die "the queue's PDF is not laid out as the renderer's own PDF"

  before=$(last_job_id)
  "$RENDER" -q -P zazovuvivi-no-such-queue "$SAMPLE" 2>"$ARTIFACTS/unknown-queue.err"
  status=$?
  [ "$status" = 3 ] || die "an unknown queue gave exit status $status instead of 3"
  [ "$(last_job_id)" = "$before" ] || die "a job for an unknown queue went to $ZV_QUEUE"
}

# Installed into a scratch folder, the command of the menu entry starts the program, whose window
# carries the icon; the icon the entry names is in the theme.
case_installed_from_menu() {
  local dest=$SCRATCH/install prefix bindir datadir desktop command icon
  DESTDIR=$dest cmake --install "$BUILD" >/dev/null || die "cmake --install failed"
  cache() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
  prefix=$(cache CMAKE_INSTALL_PREFIX) bindir=$(cache CMAKE_INSTALL_BINDIR)
  # GNUInstallDirs leaves DATADIR empty in the cache to mean DATAROOTDIR.
  datadir=$(cache CMAKE_INSTALL_DATADIR)
  datadir=${datadir:-$(cache CMAKE_INSTALL_DATAROOTDIR)}
  desktop=$dest$prefix/$datadir/applications/zazovuvivi.desktop
  [ -f "$desktop" ] || die "no menu entry at $desktop"
  # The command without its field codes (%f: the file a desktop opens with it).
  command=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ %[a-zA-Z]//g')
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  compgen -G "$dest$prefix/$datadir/icons/hicolor/*/apps/$icon.*" >/dev/null ||
    die "the menu entry's icon \"$icon\" is not installed in the hicolor theme"
  # start_app runs what APP names.
  APP=$(PATH=$dest$prefix/$bindir command -v "$command") || die "the menu entry runs \"$command\", not installed"
  export APP
  start_app
  xprop -id "$MAIN" _NET_WM_ICON | grep -q 'Icon (' || die "the main window carries no icon"
  import -window "$MAIN" -frame "$ARTIFACTS/installed.png" 2>/dev/null
}

# The sample report as webmail's "download message" saves it (UTF-8, base64) prints from the window
# program laid out as the code-page-1252 original, pound signs and all.
case_print_eml() {
  local mail=$SCRATCH/turn27.eml before pdf
  {
    printf 'From: Isles Moderator <moderator@verrowmere.example>\r\nSubject: Turn 27\r\n'
    printf 'MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n'
    printf 'Content-Transfer-Encoding: base64\r\n\r\n'
    iconv -f CP1252 -t UTF-8 "$SAMPLE" | base64
  } >"$mail" || die "could not make the message"
  cp "$mail" "$ARTIFACTS/"
  start_app
  set_path "$mail"
  before=$(last_job_id)
  click_process
  print_with_dialog
  pdf=$(wait_job_pdf "$before") || die "the job did not arrive in $ZV_PDF_DIR"
  cp "$pdf" "$ARTIFACTS/from-cups.pdf"
  "$RENDER" -q -o "$ARTIFACTS/original.pdf" "$SAMPLE" || die "the renderer failed on the sample"
  compare_layout "$ARTIFACTS/original.pdf" "$pdf" >&2 ||
    die "the message is not laid out as the code-page-1252 original"
  pdftotext "$pdf" - | grep -qF "£1,474" || die "the pound signs did not print"
}

# A copy of the sample whose body is repeated $2 times, with the line $3 printed at its top, so
# this run's job can be told from others on the shared queue. Each copy of the body is about a
# page.
make_report() {
  awk -v n="$2" -v token="$3" '
    NR == 1, /.STARTREP/ { print; if (/.STARTREP/) printf "%s<L>\r\n", token; next }
    { body = body $0 "\n" }
    END { for (i = 0; i < n; i++) printf "%s", body }' "$SAMPLE" >"$1"
}

token() { echo "E2E-$1-$$-$RANDOM"; }

# Appends $2 one-letter pages to the report $1: quick to read, long to print from the window
# program, which names each page in its status window, so there is time to act during the job.
# For jobs that are cancelled: the queue would take minutes over so many pages.
add_short_pages() { awk -v n="$2" 'BEGIN { for (i = 0; i < n; i++) printf "x\f\n" }' >>"$1"; }

# A report named on the command line fills the path box in place of last time's and is the one
# printed; the close saves it.
case_file_argument() {
  local report=$SCRATCH/turn12.txt mark before pdf
  mark=$(token argument)
  make_report "$report" 1 "$mark"
  rm -rf "$SETTINGS_DIR" && mkdir -p "$SETTINGS_DIR"
  printf '[PRINTING_INFORMATION]\r\nPrevFilename=%s\r\n' "$SCRATCH/last-week.txt" \
    >"$SETTINGS_DIR/KRB-PlayByMail.INI"
  KEEP_SETTINGS=1 start_app "$report"
  [ "$(edit_text)" = "$report" ] || die "the path box holds \"$(edit_text)\", not the file argument"
  before=$(last_job_id)
  click_process
  print_with_dialog
  pdf=$(wait_job_pdf_holding "$before" "$mark") || die "the file argument's report did not arrive"
  cp "$pdf" "$ARTIFACTS/from-cups.pdf"
  wait_window_gone '^Printing\.\.\.$' || die "the status window stayed up after the job"
  close_main_window
  wait_app_exit || die "the program did not end after Alt+F4"
  grep -q "^PrevFilename=$report" "$SETTINGS_DIR/KRB-PlayByMail.INI" ||
    die "the close did not save the file argument: $(cat "$SETTINGS_DIR/KRB-PlayByMail.INI")"
}

# "Print to File (PDF)" in the real dialog writes the renderer's document to the file the dialog
# names (after the report, in the home folder).
case_print_to_file() {
  local pdf=$SCRATCH/sample-report.pdf dialog
  cd "$SCRATCH" || die "no scratch folder"
  HOME=$SCRATCH start_app "$SAMPLE"
  click_process
  dialog=$(find_window '^Print$') || die "the print dialog did not appear"
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  # The printer list has the focus; its last entry is Qt's own PDF one.
  xdotool key --clearmodifiers End
  sleep 0.3
  import -window "$dialog" "$ARTIFACTS/print-dialog.png" 2>/dev/null
  xdotool key --clearmodifiers Return
  wait_window_gone '^Printing\.\.\.$' 30 || die "the status window stayed up"
  for _ in $(seq 1 50); do [ -s "$pdf" ] && break; sleep 0.1; done
  [ -s "$pdf" ] || die "no PDF at $pdf: $(ls -la "$SCRATCH")"
  cp "$pdf" "$ARTIFACTS/from-dialog.pdf"
  "$RENDER" -q -o "$ARTIFACTS/from-renderer.pdf" "$SAMPLE" || die "the renderer failed on the sample"
  compare_layout "$ARTIFACTS/from-renderer.pdf" "$pdf" 0.5 >&2 ||
    die "the dialog's PDF is not the renderer's document"
  window_visible '^Vuzavuro Diri Dovuv' && die "a message box came up"
  return 0
}

# With no print system to reach, Process says plainly that no printers are set up and the dialog
# still prints to a file.
case_cups_stopped() {
  local pdf=$SCRATCH/sample-report.pdf dialog
  cd "$SCRATCH" || die "no scratch folder"
  CUPS_SERVER=$SCRATCH/no-cups.sock HOME=$SCRATCH start_app "$SAMPLE"
  click_process
  expect_message "No printers are set up"
  dialog=$(find_window '^Print$') || die "no print dialog after the message"
  import -window "$dialog" "$ARTIFACTS/print-dialog.png" 2>/dev/null
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Return
  for _ in $(seq 1 100); do [ -s "$pdf" ] && break; sleep 0.1; done
  [ -s "$pdf" ] || die "printing to a file without CUPS made no $pdf"
  [ "$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')" = 2 ] || die "the PDF does not hold the two pages"
  wait_window_gone '^Vuzavuro Diri Dovuv' 2 || die "an error box came up"
}

# Whether the points "x y" $1 and $2 lie within $3 (default 1) of each other on both axes.
near() {
  local ax ay bx by tolerance=${3:-1}
  read -r ax ay <<<"$1"
  read -r bx by <<<"$2"
  (((ax - bx) * (ax - bx) <= tolerance * tolerance && (ay - by) * (ay - by) <= tolerance * tolerance))
}

# The main window and a help window are centred on the screen, and the status window over the
# main window, by their frames as the window manager reports them.
case_frame_centring() {
  local fx fy fw fh help mx my mw mh sx sy sw sh status report=$SCRATCH/long.txt
  start_app
  read -r fx fy fw fh _ < <(frame_geometry "$MAIN")
  note "main frame ${fw}x$fh at $fx,$fy"
  near "$fx $fy" "$(((1024 - fw) / 2)) $(((768 - fh) / 2))" ||
    die "the main window's frame stands at $fx,$fy, not centred"
  click_simple_help
  help=$(find_window '^Simple Help') || die "no help window"
  sleep 0.5
  read -r fx fy fw fh _ < <(frame_geometry "$help")
  note "help frame ${fw}x$fh at $fx,$fy"
  near "$fx $fy" "$(((1024 - fw) / 2)) $(((768 - fh) / 2))" ||
    die "the help window's frame stands at $fx,$fy, not centred"
  xdotool windowactivate --sync "$help" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Escape
  wait_window_gone '^Simple Help' 5 || die "Escape did not close the help window"

  make_report "$report" 4 "$(token centring)"
  add_short_pages "$report" 100000
  set_path "$report"
  click_process
  print_with_dialog
  status=$(find_window '^Printing\.\.\.$' 30) || die "no status window"
  sleep 0.5
  read -r mx my mw mh _ < <(frame_geometry "$MAIN")
  read -r sx sy sw sh _ < <(frame_geometry "$status")
  note "status frame ${sw}x$sh at $sx,$sy over the main frame ${mw}x$mh at $mx,$my"
  # Centres compared at twice the scale, so half pixels count.
  near "$((2 * sx + sw)) $((2 * sy + sh))" "$((2 * mx + mw)) $((2 * my + mh))" 2 ||
    die "the status window is not centred over the main window"
  click_close_box "$status"
  wait_window_gone '^Printing\.\.\.$' 10 || die "closing the status window did not end the job"
}

# A close while minimised saves where the frame stood before, so the window does not creep.
case_minimised_close() {
  local left top ini=$SETTINGS_DIR/KRB-PlayByMail.INI again
  start_app
  xdotool windowmove --sync "$MAIN" 123 145 >/dev/null 2>&1 || xdotool windowmove "$MAIN" 123 145
  sleep 0.5
  read -r left top < <(frame_origin "$MAIN")
  xdotool windowminimize --sync "$MAIN" >/dev/null 2>&1 || xdotool windowminimize "$MAIN"
  sleep 0.5
  window_visible '^Print Game Turn' && die "the window did not minimise"
  # The task bar's close, as the window manager passes it on.
  wmctrl -i -c "$MAIN"
  wait_app_exit || die "the program did not end on a close while minimised"
  cp "$ini" "$ARTIFACTS/" 2>/dev/null
  grep -q "^StartXPos=$left"$'\r'"\?$" "$ini" && grep -q "^StartYPos=$top"$'\r'"\?$" "$ini" ||
    die "saved $(tr -d '\r' <"$ini" | grep Pos | tr '\n' ' ')instead of $left,$top"
  KEEP_SETTINGS=1 start_app
  read -r again < <(frame_origin "$MAIN")
  [ "$again" = "$left $top" ] || die "reopened at $again instead of $left $top"
}

# During a 30-page job the main window's close box does nothing: the job prints whole and the
# window stays.
case_close_box_during_job() {
  local report=$SCRATCH/long.txt pdf=$SCRATCH/long.pdf pages expected
  make_report "$report" 1 "$(token closebox)"
  add_short_pages "$report" 100000
  "$RENDER" -q -o "$ARTIFACTS/from-renderer.pdf" "$report" || die "the renderer failed"
  expected=$(pdfinfo "$ARTIFACTS/from-renderer.pdf" | awk '/^Pages:/ { print $2 }')
  cd "$SCRATCH" || die "no scratch folder"
  HOME=$SCRATCH start_app "$report"
  click_process
  print_to_file_with_dialog
  find_window '^Printing\.\.\.$' 30 >/dev/null || die "no status window"
  sleep 1
  click_close_box "$MAIN"
  sleep 1
  window_visible '^Print Game Turn' || die "the main window went away during the job"
  window_visible '^Printing\.\.\.$' || die "the job stopped when the main window's close box was pressed"
  pages=$(pages_when_printed "$pdf") || exit 1
  [ "$pages" = "$expected" ] || die "the job has $pages pages instead of $expected"
  kill -0 "$APP_PID" 2>/dev/null || die "the program ended"
  window_visible '^Print Game Turn' || die "the main window went away"
  note "all $pages pages printed; the window stayed"
  # The same click after the job closes the window: it did hit the close box.
  click_close_box "$MAIN"
  wait_app_exit || die "the close box after the job did not close the window"
}

# Closing the status window by its close box cancels the job: nothing reaches CUPS, the main
# window is back and takes input, and no error box comes up.
case_cancel_by_closing() {
  local report=$SCRATCH/long.txt mark before
  mark=$(token cancel)
  make_report "$report" 6 "$mark"
  add_short_pages "$report" 100000
  start_app "$report"
  before=$(last_job_id)
  click_process
  print_with_dialog
  status=$(find_window '^Printing\.\.\.$' 30) || die "no status window"
  sleep 1
  click_close_box "$status"
  wait_window_gone '^Printing\.\.\.$' 5 || die "the status window stayed after its close box"
  sleep 0.5
  window_visible '^Vuzavuro Diri Dovuv' && die "an error box came up for a cancel"
  append_to_path "-x"
  [ "$(edit_text)" = "$report-x" ] || die "the main window does not take input after the cancel"
  no_job_holding "$before" "$mark" || die "the cancelled job reached the queue"
}

# A signal during a job drops the document: nothing reaches the queue, no spool file is left, and
# the program ends by that signal.
case_signal_during_job() {
  local report=$SCRATCH/long.txt mark before spool=$SCRATCH/tmp
  mark=$(token signal)
  make_report "$report" 6 "$mark"
  add_short_pages "$report" 100000
  mkdir -p "$spool"
  TMPDIR=$spool start_app "$report"
  before=$(last_job_id)
  click_process
  print_with_dialog
  find_window '^Printing\.\.\.$' 30 >/dev/null || die "no status window"
  sleep 1
  kill -TERM "$APP_PID"
  wait_app_exit 10 || die "the program did not end on SIGTERM during a job"
  [ "$APP_STATUS" = 143 ] || die "the program ended with status $APP_STATUS, not by SIGTERM"
  [ -z "$(ls -A "$spool")" ] || die "the job left files behind: $(ls -A "$spool")"
  no_job_holding "$before" "$mark" || die "the job of a program ended by a signal reached the queue"
}

# SIGTERM while the renderer prints to a queue: it ends by that signal, no job reaches the queue
# and its temporary PDF is gone.
case_renderer_signal_to_queue() {
  local report=$SCRATCH/long.txt mark before spool=$SCRATCH/tmp progress=$SCRATCH/progress pid status _
  mark=$(token rsignal)
  # A short report and then many one-letter pages: quick to read, long to draw, so the signal lands
  # in the middle of the job however fast the renderer has become.
  make_report "$report" 1 "$mark"
  awk 'BEGIN { for (i = 0; i < 200000; i++) printf "x\f\n" }' >>"$report"
  mkdir -p "$spool"
  before=$(last_job_id)
  TMPDIR=$spool "$RENDER" -P "$ZV_QUEUE" "$report" 2>"$progress" &
  pid=$!
  for _ in $(seq 1 300); do
    grep -q 'Printing Page 3\.\.\.' "$progress" && break
    sleep 0.1
  done
  grep -q 'Printing Page 3\.\.\.' "$progress" || { kill "$pid"; die "the renderer showed no progress"; }
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  [ "$status" = 143 ] || die "the renderer ended with status $status, not by SIGTERM"
  [ -z "$(ls -A "$spool")" ] || die "the job left files behind: $(ls -A "$spool")"
  no_job_holding "$before" "$mark" || die "the job of a renderer ended by a signal reached the queue"
}

# Waits until the preview's bar (its top strip, read apart from the page below it) shows the text
# $2; keeps the window's picture as $3.
preview_reads() {
  local id=$1 expected=$2 picture=$3 text='' _
  for _ in 1 2 3 4 5; do
    import -window "$id" "$picture" 2>/dev/null &&
      convert "$picture" -crop x34+0+0 +repage "$picture.bar.png" && text=$(ocr_image "$picture.bar.png")
    [[ "$text" == *"$expected"* ]] && return 0
    sleep 0.3
  done
  die "the preview's bar reads \"$text\" instead of \"$expected\" (picture: $picture)"
}

# The preview of the sample shows its pages as they will print; page 2 is reached from the
# keyboard, and Print... there prints the report through the queue as Process does.
case_preview_print() {
  local preview before pdf pages
  start_app "$SAMPLE"
  xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+v
  preview=$(find_window '^Preview - sample-report\.txt$') || die "no window captioned \"Preview - sample-report.txt\""
  xdotool windowactivate --sync "$preview" >/dev/null 2>&1 || true
  sleep 0.5
  import -window "$preview" "$ARTIFACTS/preview-fit-page.png" 2>/dev/null
  "$RENDER" -q -o "$ARTIFACTS/from-renderer.pdf" "$SAMPLE" || die "the renderer failed on the sample"
  pages=$(pdfinfo "$ARTIFACTS/from-renderer.pdf" | awk '/^Pages:/ { print $2 }')
  preview_reads "$preview" "Page 1 of $pages" "$ARTIFACTS/preview-page-1.png"
  xdotool key --clearmodifiers Next
  preview_reads "$preview" "Page 2 of $pages" "$ARTIFACTS/preview-page-2.png"

  before=$(last_job_id)
  xdotool key --clearmodifiers ctrl+p
  print_with_dialog
  pdf=$(wait_job_pdf "$before") || die "the job did not arrive in $ZV_PDF_DIR"
  cp "$pdf" "$ARTIFACTS/from-cups.pdf"
  wait_window_gone '^Printing\.\.\.$' || die "the status window stayed up after the job"
  [ "$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')" = "$pages" ] ||
    die "the queue's PDF has another page count than the preview showed"
  compare_layout "$ARTIFACTS/from-renderer.pdf" "$pdf" >&2 ||
    die "the queue's PDF is not laid out as the renderer's"
  header_absent "$SAMPLE" "$pdf"
  window_visible '^Preview - sample-report\.txt$' || die "the preview closed with the job"
  window_visible '^Vuzavuro Diri Dovuv' && die "a message box came up"
  return 0
}

# --- Wayland ------------------------------------------------------------------------------

# Brings the window whose title matches $1 to the front, as a click on its title bar would.
wl_focus() {
  local x y w h
  if [ "$COMPOSITOR" = weston ]; then
    read -r x y w h < <(wl_window "$1") || die "no window matches \"$1\""
    weston_click $((x + 40)) $((y + 14))
  else
    swaymsg "[pid=$APP_PID title=\"$1\"] focus" >/dev/null
  fi
  sleep 0.3
}

# Every way the desktop offers to maximise the window whose title matches $1, named $2 in
# messages and pictures; none may end the program. Under weston: the maximise button Qt draws
# and a double click on the title bar (the ways that once ended the program); under sway:
# fullscreen and tiling, which hand the window the whole output.
wl_maximise_attempts() {
  local pattern=$1 what=$2 x y w h criteria before after
  read -r x y w h < <(wl_window "$pattern") || die "no $what window to maximise"
  before="$w $h"
  if [ "$COMPOSITOR" = weston ]; then
    weston_click $((x + w - 40)) $((y + 14))
    sleep 1
    wl_alive "a click on the $what window's maximise button"
    wl_screenshot "$ARTIFACTS/$what-maximise-button.png"
    wl_window_shown "$pattern" || die "the $what window went away after its maximise button"
    read -r x y w h < <(wl_window "$pattern")
    weston_click $((x + w / 2)) $((y + 14)) 2
    sleep 1
    wl_alive "a double click on the $what window's title bar"
    wl_screenshot "$ARTIFACTS/$what-title-double-click.png"
  else
    criteria="[pid=$APP_PID title=\"$pattern\"]"
    swaymsg "$criteria fullscreen enable" >/dev/null
    sleep 1
    wl_alive "making the $what window fullscreen"
    wl_screenshot "$ARTIFACTS/$what-fullscreen.png"
    swaymsg "$criteria fullscreen disable" >/dev/null
    swaymsg "$criteria floating disable" >/dev/null
    sleep 1
    wl_alive "tiling the $what window"
    wl_screenshot "$ARTIFACTS/$what-tiled.png"
    swaymsg "$criteria floating enable" >/dev/null
    sleep 0.5
  fi
  wl_alive "the maximise attempts on the $what window"
  read -r x y w h < <(wl_window "$pattern") || die "the $what window went away"
  after="$w $h"
  note "$what window: ${before/ /x} before the maximise attempts, ${after/ /x} after"
  [ -z "${3:-}" ] || [ "$before" = "$after" ] ||
    die "the fixed-size $what window came back at ${after/ /x}, not ${before/ /x}"
}

# The main cases on a Wayland compositor ($1: weston or sway): start, maximise attempts on each
# window, Process to the queue, Preview, Help, a cancelled job and the close, as a user does them
# from the keyboard. The settings file keeps the path and no place the program made up.
case_wayland() {
  local tools=(weston weston-debug) tool
  [ "$1" = sway ] && tools=(sway swaymsg wtype grim jq)
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "    SKIPPED: $tool is missing (scripts/test.sh installs it)"; return 0; }
  done
  "start_$1"
  local report=$SCRATCH/turn12.txt long=$SCRATCH/long.txt mark cancelled before pdf
  local ini=$SETTINGS_DIR/KRB-PlayByMail.INI x y w h
  mark=$(token "$1")
  cancelled=$(token "$1-cancel")
  make_report "$report" 2 "$mark"
  wl_start_app "$report"
  grep -q 'Could not find the Qt platform plugin' "$SCRATCH/app.log" &&
    die "the start complained: $(cat "$SCRATCH/app.log")"
  wl_screenshot "$ARTIFACTS/main.png"
  wl_maximise_attempts '^Print Game Turn$' main fixed

  # The path box has the focus, and Enter there is Process.
  wl_focus '^Print Game Turn$'
  before=$(last_job_id)
  wl_key Return
  wl_window '^Print$' 30 >/dev/null || die "the print dialog did not appear: $(tail -n 5 "$SCRATCH/app.log")"
  sleep 0.5
  wl_screenshot "$ARTIFACTS/print-dialog.png"
  wl_key Return
  pdf=$(wait_job_pdf_holding "$before" "$mark") || die "the job did not arrive"
  cp "$pdf" "$ARTIFACTS/from-cups.pdf"
  wl_wait_window_gone '^Printing\.\.\.$' || die "the status window stayed up after the job"
  "$RENDER" -q -o "$ARTIFACTS/from-renderer.pdf" "$report" || die "the renderer failed"
  compare_layout "$ARTIFACTS/from-renderer.pdf" "$pdf" >&2 ||
    die "the queue's PDF is not laid out as the renderer's"
  wl_alive "the job"

  wl_focus '^Print Game Turn$'
  wl_key alt+v
  wl_window '^Preview - turn12\.txt$' >/dev/null || die "Alt+V opened no preview"
  sleep 0.5
  wl_screenshot "$ARTIFACTS/preview.png"
  wl_maximise_attempts '^Preview - turn12\.txt$' preview
  wl_focus '^Preview - turn12\.txt$'
  wl_key Escape
  wl_wait_window_gone '^Preview - ' 5 || die "Escape did not close the preview"

  wl_focus '^Print Game Turn$'
  wl_key F1
  wl_window '^Simple Help' >/dev/null || die "F1 opened no help window"
  sleep 0.5
  wl_screenshot "$ARTIFACTS/simple-help.png"
  wl_maximise_attempts '^Simple Help' help fixed
  wl_focus '^Simple Help'
  wl_key Escape
  wl_wait_window_gone '^Simple Help' 5 || die "Escape did not close the help window"

  # A job long enough to cancel: a page of report, then many one-letter pages.
  make_report "$long" 1 "$cancelled"
  add_short_pages "$long" 100000
  # Alt+V left the focus on Preview; the path box is next in the tab order.
  wl_focus '^Print Game Turn$'
  wl_key Tab ctrl+a
  wl_type "$long"
  before=$(last_job_id)
  wl_key Return
  wl_window '^Print$' 30 >/dev/null || die "the print dialog did not appear for the long report"
  sleep 0.5
  wl_key Return
  wl_window '^Printing\.\.\.$' 30 >/dev/null || die "no status window for the long report"
  sleep 0.5
  wl_screenshot "$ARTIFACTS/status-window.png"
  wl_focus '^Printing\.\.\.$'
  wl_key Escape
  wl_wait_window_gone '^Printing\.\.\.$' 10 || die "Escape in the status window did not cancel the job"
  wl_alive "the cancel"
  no_job_holding "$before" "$cancelled" || die "the cancelled job reached the queue"

  # The close the title bar offers: Qt's close button under weston, the compositor's close
  # (its Mod+Shift+Q) under sway.
  if [ "$COMPOSITOR" = weston ]; then
    read -r x y w h < <(wl_window '^Print Game Turn$') || die "the main window went away"
    weston_click $((x + w - 17)) $((y + 14))
  else
    swaymsg "[pid=$APP_PID title=\"^Print Game Turn\$\"] kill" >/dev/null
  fi
  wait_app_exit || die "the program did not end when its main window was closed"
  [ "$APP_STATUS" = 0 ] || die "the program ended with status $APP_STATUS: $(tail -n 5 "$SCRATCH/app.log")"
  cp "$ini" "$ARTIFACTS/" 2>/dev/null
  grep -q "^PrevFilename=$long"$'\r'"\?$" "$ini" || die "the close did not save the path: $(cat "$ini")"
  grep -q 'Pos=' "$ini" && die "a place the program made up was saved: $(cat "$ini")"

  # Started again, it comes up; SIGTERM ends it by that signal, as at any moment outside a job.
  wl_start_app "$report"
  kill -TERM "$APP_PID"
  wait_app_exit 10 || die "the program did not end on SIGTERM"
  [ "$APP_STATUS" = 143 ] || die "SIGTERM ended the program with status $APP_STATUS"
}

case_weston() { case_wayland weston; }
case_sway() { case_wayland sway; }

# --- AT-SPI -------------------------------------------------------------------------------

# The program's objects as a screen reader sees them (atspi.py tree), once it has put itself on
# the accessibility bus; kept as $1.
atspi_tree() {
  local _
  for _ in $(seq 1 20); do
    atspi tree >"$1" 2>/dev/null && grep -q $'^1\t' "$1" && return 0
    sleep 0.5
  done
  die "the program is not on the accessibility bus: $(atspi tree 2>&1 | tail -n 3)"
}

# The line of the object named $2 in the tree file $1.
atspi_field() { awk -F'\t' -v want="$2" '$3 == want { print; exit }' "$1"; }

# A screen reader's walk: every window is a frame or a dialog, never a filler, and has a name;
# the preview's page number and the status window's page are texts it hears change; the chooser's
# list has a name; after a job the focus is back in the path box.
case_accessibility() {
  local report=$SCRATCH/turn.txt long=$SCRATCH/long.txt tree=$ARTIFACTS/tree.txt line first later
  local pages
  start_accessibility
  make_report "$report" 12 "$(token a11y)"
  "$RENDER" -q -o "$ARTIFACTS/from-renderer.pdf" "$report" || die "the renderer failed"
  pages=$(pdfinfo "$ARTIFACTS/from-renderer.pdf" | awk '/^Pages:/ { print $2 }')
  start_app "$report"
  click_simple_help
  find_window '^Simple Help' >/dev/null || die "no help window"
  xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+v
  find_window '^Preview - turn\.txt$' >/dev/null || die "no preview"
  sleep 1
  atspi_tree "$tree"
  cp "$tree" "$ARTIFACTS/tree-windows.txt"
  awk -F'\t' '$1 == 1 { print "    window: " $2 " \"" $3 "\"" }' "$tree" >&2
  [ "$(awk -F'\t' '$1 == 1' "$tree" | wc -l)" -ge 3 ] || die "fewer than three windows in the tree"
  awk -F'\t' '$1 == 1 && (($2 != "frame" && $2 != "dialog") || $3 == "")' "$tree" | grep . &&
    die "a window is neither a named frame nor a named dialog"
  atspi_field "$tree" "Page 1 of $pages" | grep -q . || die "the preview shows no \"Page 1 of $pages\" text"

  # The preview's page text follows the page shown.
  xdotool key --clearmodifiers Next Next
  sleep 0.5
  atspi_tree "$tree"
  atspi_field "$tree" "Page 3 of $pages" | grep -q . || die "after two Page Downs the text is not \"Page 3 of $pages\""
  xdotool key --clearmodifiers Escape
  wait_window_gone '^Preview - ' 5 || die "Escape did not close the preview"

  # The status window's page, read twice while a long report prints: the text has moved on.
  make_report "$long" 1 "$(token a11y-long)"
  add_short_pages "$long" 100000
  set_path "$long"
  click_process
  print_with_dialog
  find_window '^Printing\.\.\.$' 30 >/dev/null || die "no status window"
  sleep 0.5
  atspi_tree "$tree"
  first=$(grep -o 'Printing Page [0-9]*\.\.\.' "$tree" | head -n 1)
  sleep 1
  atspi_tree "$tree"
  later=$(grep -o 'Printing Page [0-9]*\.\.\.' "$tree" | head -n 1)
  note "the status window read \"$first\", then \"$later\""
  [ -n "$first" ] && [ -n "$later" ] || die "the status window's page is not in the tree: $(grep -i print "$tree")"
  [ "$first" != "$later" ] || die "the status window's text did not change: \"$first\" twice"
  grep -P '^1\tdialog\tPrinting\.\.\.\t' "$tree" >/dev/null || die "the status window is not the dialog \"Printing...\""
  find_window '^Printing\.\.\.$' 5 | xargs -I{} xdotool windowactivate --sync {} >/dev/null 2>&1
  xdotool key --clearmodifiers Escape
  wait_window_gone '^Printing\.\.\.$' 10 || die "Escape did not cancel the long job"

  # After the job the focus is back where the player types.
  sleep 0.5
  line=$(atspi focused)
  note "focused after the job: $line"
  [ "$line" = $'text\tReport file' ] || die "after the job the focus is on \"$line\", not on the path box"

  # A mailbox of several reports: the chooser and its list carry names.
  set_path "$E2E_ROOT/tests/reading/mail/mailbox.mbox"
  click_process
  find_window "^Vuzavuro Diri Dovuv" >/dev/null || die "no chooser for the mailbox"
  sleep 1
  atspi_tree "$tree"
  cp "$tree" "$ARTIFACTS/tree-chooser.txt"
  grep -qP '^1\tdialog\tVuzavuro Diri Dovuv\t' "$tree" || die "the chooser is not a named dialog"
  grep -qP '^2\t(tree|tree table|table|list)\tReports in the mailbox\t' "$tree" ||
    die "the chooser's list has no name: $(grep -P '^2\t(tree|table|list)' "$tree")"
  xdotool key --clearmodifiers Escape
}

# A 20-page report from the window program at a scale of 2, heard through AT-SPI: the status
# window's text changes for each page as it is reached, and nothing waits between pages. The old half-second
# pause after each page would put 19 gaps of 500 ms between the page texts; a busy machine may
# stall once or twice, so more than three gaps of 400 ms fail the case. No time is asserted.
case_no_page_pause() {
  local report=$SCRATCH/twenty.txt events=$ARTIFACTS/events.txt watcher pages gaps before mark
  mark=$(token twenty)
  make_report "$report" 20 "$mark"
  "$RENDER" -q -o "$ARTIFACTS/from-renderer.pdf" "$report" || die "the renderer failed"
  pages=$(pdfinfo "$ARTIFACTS/from-renderer.pdf" | awk '/^Pages:/ { print $2 }')
  start_accessibility
  QT_SCALE_FACTOR=2 start_app "$report"
  atspi_tree "$ARTIFACTS/tree.txt"
  atspi watch 90 >"$events" 2>"$ARTIFACTS/watch.err" &
  watcher=$!
  for _ in $(seq 1 50); do grep -q watching "$events" && break; sleep 0.1; done
  before=$(last_job_id)
  xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Return
  print_with_dialog
  wait_job_pdf_holding "$before" "$mark" >/dev/null || die "the job did not arrive"
  wait_window_gone '^Printing\.\.\.$' 30 || die "the status window stayed up"
  sleep 1
  kill "$watcher" 2>/dev/null
  wait "$watcher" 2>/dev/null
  # Each change of the status window's label, when it was heard: one for each page, then one
  # back to the resting text. (The texts are read later than the events, so they may all read
  # as the last one: the count and the times are what tell.)
  awk -F'\t' '$2 ~ /accessible-name/ && $3 == "label" && $4 ~ /^Printing Page/ { print $1 }' \
    "$events" >"$ARTIFACTS/pages.txt"
  note "$(wc -l <"$ARTIFACTS/pages.txt") changes of the status window's text heard for $pages pages"
  (($(wc -l <"$ARTIFACTS/pages.txt") >= pages)) ||
    die "the status window's text changed $(wc -l <"$ARTIFACTS/pages.txt") times, not once for each of the $pages pages"
  gaps=$(awk -v pages="$pages" 'NR > 1 && NR <= pages && $1 - last >= 0.4 { n++ } { last = $1 }
    END { print n + 0 }' "$ARTIFACTS/pages.txt")
  note "$gaps gaps of 400 ms or more between pages"
  ((gaps <= 3)) || die "$gaps of the gaps between pages last 400 ms or more: the page pause is back"
}

# --- HiDPI and small screens --------------------------------------------------------------

# At a scale of 2 the preview's page is drawn in the screen's own pixels: the page as the screen
# shows it differs from Poppler's pdftoppm of the same page at the same size by at most 2 grey
# levels on average (a page drawn at 96 dpi and stretched differs by far more). The page area is
# found through AT-SPI and the page in it by its edge against the grey around it; the page shown
# is the one the preview saves as PDF.
case_hidpi_preview() {
  local shot=$ARTIFACTS/preview.png x y w h page pw ph px py mae
  # Room for the preview at twice the size.
  stop_display
  XVFB_SCREEN=2048x1536x24 start_display
  start_accessibility
  cp "$SAMPLE" "$SCRATCH/"
  QT_SCALE_FACTOR=2 start_app "$SCRATCH/sample-report.txt"
  xdotool key --clearmodifiers alt+v
  find_window '^Preview - sample-report\.txt$' >/dev/null || die "no preview"
  sleep 1.5
  # AT-SPI gives places in the program's own units, half the screen's pixels.
  atspi_tree "$ARTIFACTS/tree.txt"
  read -r x y w h < <(atspi where Pages) || die "the preview's page area is not in the tree"
  import -window root "$shot" 2>/dev/null
  # Inside the area's frame, which is no part of the grey around the page.
  # The pages scroll on, so their scroll bar at the right is no part of the page either.
  convert "$shot" -crop "$((2 * w))x$((2 * h))+$((2 * x))+$((2 * y))" +repage -shave 8x8 +repage \
    -gravity East -chop 48x0 +repage "$ARTIFACTS/area.png"
  page=$(convert "$ARTIFACTS/area.png" -fuzz 3% -format '%@' info:)
  read -r pw ph px py <<<"$(sed 's/[x+]/ /g' <<<"$page")"
  note "page area ${w}x$h at $x,$y (units); the page ${pw}x$ph at $px,$py (pixels) in it"
  ((pw > 400 && ph > 500)) || die "no page found in the preview's page area ($page)"
  convert "$ARTIFACTS/area.png" -crop "${pw}x$ph+$px+$py" +repage -colorspace Gray "$ARTIFACTS/shown.png"
  # The document the preview shows, laid out for the default queue's paper, as Save as PDF
  # writes it (beside the report, as the dialog offers).
  xdotool key --clearmodifiers ctrl+s
  find_window '^Save as PDF$' >/dev/null || die "Ctrl+S opened no \"Save as PDF\" dialog"
  sleep 0.5
  xdotool key --clearmodifiers Return
  for _ in $(seq 1 50); do [ -s "$SCRATCH/sample-report.pdf" ] && break; sleep 0.1; done
  [ -s "$SCRATCH/sample-report.pdf" ] || die "Save as PDF wrote no $SCRATCH/sample-report.pdf"
  cp "$SCRATCH/sample-report.pdf" "$ARTIFACTS/sample.pdf"
  pdftoppm -f 1 -l 1 -gray -scale-to-x "$pw" -scale-to-y "$ph" -png "$ARTIFACTS/sample.pdf" \
    "$ARTIFACTS/poppler" || die "pdftoppm failed"
  mae=$(compare -metric MAE "$ARTIFACTS/shown.png" "$ARTIFACTS"/poppler*.png null: 2>&1 |
    sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
  [ -n "$mae" ] || die "compare gave no difference"
  note "mean difference $(awk -v m="$mae" 'BEGIN { printf "%.2f", m * 255 }') grey levels"
  awk -v m="$mae" 'BEGIN { exit !(m * 255 <= 2) }' ||
    die "the preview's page differs from pdftoppm's by $(awk -v m="$mae" 'BEGIN { printf "%.2f", m * 255 }') grey levels on average"
}

# On a 1366 x 768 screen at a scale of 1.5 the help windows, 548 x 508 as designed, fit: their
# frame lies within the screen and their "Close..." button is on it, and pressing it closes them.
case_small_screen_help() {
  local help fx fy fw fh pattern shot
  stop_display
  XVFB_SCREEN=1366x768x24 start_display
  QT_SCALE_FACTOR=1.5 start_app
  for pattern in '^Simple Help' '^Detailed Help'; do
    xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
    if [ "$pattern" = '^Simple Help' ]; then xdotool key --clearmodifiers F1; else click "$MAIN" 532 126; fi
    help=$(find_window "$pattern") || die "no window matching $pattern"
    sleep 0.7
    read -r fx fy fw fh _ < <(frame_geometry "$help")
    shot=$ARTIFACTS/${pattern//[^a-zA-Z]/}.png
    import -window root "$shot" 2>/dev/null
    note "${pattern#^} frame ${fw}x$fh at $fx,$fy on the 1366x768 screen"
    ((fx >= 0 && fy >= 0 && fx + fw <= 1366 && fy + fh <= 768)) ||
      die "the help window's frame ${fw}x$fh at $fx,$fy does not fit the screen"
    # The bottom strip of the window reads "Close...".
    import -window "$help" "$shot.window.png" 2>/dev/null
    convert "$shot.window.png" -gravity South -crop "$(identify -format %w "$shot.window.png")x80+0+0" \
      +repage "$shot.bottom.png"
    [[ "$(ocr_image "$shot.bottom.png")" == *Close* ]] ||
      die "no \"Close...\" at the bottom of the help window (picture: $shot.bottom.png)"
  done
  xdotool windowactivate --sync "$help" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers space
  wait_window_gone '^Detailed Help' 5 || die "\"Close...\" did not close the help window"
}

# --- driver -------------------------------------------------------------------------------

ALL_CASES=(print_sample print_eml disabled_during_job empty_path missing_file help_windows settings_on_close
  renderer_to_queue installed_from_menu file_argument print_to_file cups_stopped frame_centring
  minimised_close close_box_during_job cancel_by_closing signal_during_job renderer_signal_to_queue
  preview_print weston sway accessibility no_page_pause hidpi_preview small_screen_help)
NEEDS_DISPLAY=(print_sample print_eml disabled_during_job empty_path missing_file help_windows settings_on_close
  installed_from_menu file_argument print_to_file cups_stopped frame_centring minimised_close
  close_box_during_job cancel_by_closing signal_during_job preview_print accessibility no_page_pause
  hidpi_preview small_screen_help)
# These start a compositor of their own.
STARTS_OWN_DISPLAY=(weston sway)

run_one_case() {
  trap stop_display EXIT
  trap 'exit 143' TERM INT
  if [[ " ${NEEDS_DISPLAY[*]} " == *" $1 "* ]]; then
    start_display
  elif [[ " ${STARTS_OWN_DISPLAY[*]} " != *" $1 "* ]]; then
    SCRATCH=$(mktemp -d)
  fi
  "case_$1"
}

if [ "${1:-}" = --case ]; then
  run_one_case "$2"
  exit $?
fi

skip() {
  echo "e2e: SKIPPED: $*"
  exit 0
}

cd "$E2E_ROOT" || exit 1
missing=
for tool in Xvfb openbox xdotool wmctrl xprop xclip import pdftotext pdfinfo cupsd lpstat; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || missing+=" $tool"
done
[ -z "$missing" ] || skip "missing tools:$missing (scripts/test.sh installs them)"
[ "$(id -u)" = 0 ] || skip "needs root to start CUPS and add the PDF queue"
[ -f "$SAMPLE" ] || { echo "e2e: $SAMPLE is missing" >&2; exit 1; }

cups_env=$(scripts/cups-setup.sh) || {
  echo "e2e: could not set up CUPS" >&2
  exit 1
}
eval "$cups_env"
export ZV_QUEUE ZV_PDF_DIR

build_programs || { echo "e2e: the build failed" >&2; exit 1; }

cases=("$@")
((${#cases[@]})) || cases=("${ALL_CASES[@]}")
failed=()
for c in "${cases[@]}"; do
  export ARTIFACTS=$BUILD/e2e-artifacts/$c
  rm -rf "$ARTIFACTS"
  mkdir -p "$ARTIFACTS"
  echo "e2e: $c"
  started=$SECONDS
  if timeout -k 5 "${CASE_TIMEOUT:-180}" bash "$0" --case "$c"; then
    echo "e2e: $c passed ($((SECONDS - started))s)"
  else
    echo "e2e: $c FAILED ($((SECONDS - started))s; screenshots and files in $ARTIFACTS)"
    failed+=("$c")
  fi
done
if ((${#failed[@]})); then
  echo "e2e: failed: ${failed[*]}"
  exit 1
fi
echo "e2e: all ${#cases[@]} cases passed"
