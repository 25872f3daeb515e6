# SPDX-FileCopyrightText: 2026 The zazovuvivi developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Helpers for driving the window program under a real X server, as a person would: a private
# Xvfb display with a small window manager, xdotool for the mouse and keyboard, the clipboard for
# reading texts back, CUPS for the printed result. Sourced by run.sh, scripts/screenshots.sh and
# bench/startup.sh.

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_ROOT=$(cd "$E2E_DIR/../.." && pwd)

# Every wait is bounded; a case that runs out of time fails instead of hanging the suite.
WAIT_WINDOW=${WAIT_WINDOW:-20}
WAIT_JOB=${WAIT_JOB:-90}

note() { echo "    $*" >&2; }
die() {
  echo "    FAIL: $*" >&2
  if [ -n "${ARTIFACTS:-}" ] && [ -n "${COMPOSITOR:-}" ]; then
    wl_screenshot "$ARTIFACTS/failure-$(date +%s%N).png"
  elif [ -n "${ARTIFACTS:-}" ] && [ -n "${DISPLAY:-}" ]; then
    import -window root "$ARTIFACTS/failure-$(date +%s%N).png" 2>/dev/null
  fi
  exit 1
}

# Configures and builds the window program and the renderer in a build folder of their own, whose
# settings folder these scripts may empty; sets APP, RENDER and SETTINGS_DIR.
build_programs() {
  local build=${E2E_BUILD_DIR:-$E2E_ROOT/build-e2e}
  export SETTINGS_DIR=$build/e2e-settings
  export APP=$build/app/zazovuvivi RENDER=$build/cli/zazovuvivi-render BUILD=$build
  # E2E_SKIP_BUILD=1 reuses the programs already built there.
  [ "${E2E_SKIP_BUILD:-0}" = 1 ] && return 0
  local first=()
  [ -f "$build/CMakeCache.txt" ] || first=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF)
  cmake -S "$E2E_ROOT" -B "$build" "${first[@]}" -DZAZOVUVIVI_SETTINGS_DIR="$SETTINGS_DIR" \
    >/dev/null || return 1
  cmake --build "$build" -j"$(nproc)" --target zazovuvivi zazovuvivi-render zv_icon_png >/dev/null || return 1
}

# A fresh X display of its own: Xvfb picks a free display number and tells us which.
# start_xvfb alone gives the bare display, for measuring without a window manager in between.
# XVFB_SCREEN gives another screen size (default 1024x768x24).
start_xvfb() {
  SCRATCH=$(mktemp -d /tmp/zv-e2e.XXXXXX)
  chmod 0700 "$SCRATCH"
  export XDG_RUNTIME_DIR=$SCRATCH/runtime XDG_CONFIG_HOME=$SCRATCH/config XDG_CACHE_HOME=$SCRATCH/cache
  mkdir -m 0700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  Xvfb -displayfd 5 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -dpi 96 -nolisten tcp -noreset \
    5>"$SCRATCH/display" >"$SCRATCH/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local _
  for _ in $(seq 1 100); do
    [ -s "$SCRATCH/display" ] && break
    sleep 0.1
  done
  [ -s "$SCRATCH/display" ] || die "Xvfb did not start: $(cat "$SCRATCH/xvfb.log")"
  export DISPLAY=:$(head -n 1 "$SCRATCH/display")
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
}

start_display() {
  local _
  start_xvfb
  # The window manager gives windows frames, Alt+F4 and activation, as on a desktop.
  openbox --sm-disable >"$SCRATCH/openbox.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    die "openbox did not start: $(cat "$SCRATCH/openbox.log")"
}

stop_display() {
  # CONT as well: a program held still for a picture would not act on TERM.
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null && kill -CONT "$APP_PID" 2>/dev/null &&
    wait "$APP_PID" 2>/dev/null
  [ -n "${ATSPI_PID:-}" ] && kill "$ATSPI_PID" 2>/dev/null && wait "$ATSPI_PID" 2>/dev/null
  [ -n "${COMPOSITOR_PID:-}" ] && kill "$COMPOSITOR_PID" 2>/dev/null && wait "$COMPOSITOR_PID" 2>/dev/null
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  [ -n "${SCRATCH:-}" ] && rm -rf "$SCRATCH"
  APP_PID='' WM_PID='' XVFB_PID='' COMPOSITOR_PID='' ATSPI_PID='' SCRATCH=''
  return 0
}

# The id of a visible window whose name matches the regular expression, waiting up to
# $2 seconds (default WAIT_WINDOW); empty when none shows up.
find_window() {
  local pattern=$1 limit=${2:-$WAIT_WINDOW} id _
  for _ in $(seq 1 $((limit * 20))); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

window_visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Waits until no visible window matches; fails after $2 seconds.
wait_window_gone() {
  local pattern=$1 limit=${2:-$WAIT_WINDOW} _
  for _ in $(seq 1 $((limit * 20))); do
    window_visible "$pattern" || return 0
    sleep 0.05
  done
  return 1
}

# Starts the window program, with ARGS if given, on an empty settings folder and waits for its
# main window.
start_app() {
  [ -n "${SETTINGS_DIR:-}" ] || die "SETTINGS_DIR is not set"
  if [ -z "${KEEP_SETTINGS:-}" ]; then
    rm -rf "$SETTINGS_DIR"
    mkdir -p "$SETTINGS_DIR"
  fi
  "$APP" "$@" >"$SCRATCH/app.log" 2>&1 &
  APP_PID=$!
  MAIN=$(find_window '^Print Game Turn') || die "the main window did not appear: $(cat "$SCRATCH/app.log")"
  xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
  # Qt maps the window before its first paint; give it a moment to settle.
  sleep 0.3
}

# Left and top of a window's outer frame, as the window manager placed it.
frame_origin() {
  local x y extents
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print $NF }')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ { print $NF }')
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
  [ -n "$extents" ] || extents=0,0,0,0
  IFS=, read -r left _ top _ <<<"$extents"
  echo "$((x - left)) $((y - top))"
}

# Left, top, width and height of a window's outer frame, and the height of its title bar.
frame_geometry() {
  local info x y w h extents left right top bottom
  info=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
  w=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
  h=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
  [ -n "$extents" ] || extents=0,0,0,0
  IFS=, read -r left right top bottom <<<"$extents"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom)) $top"
}

# Clicks the close box the window manager puts at the right end of a window's title bar.
click_close_box() {
  local fx fy fw _ title
  read -r fx fy fw _ title < <(frame_geometry "$1")
  ((title > 0)) || die "window $1 has no title bar to click"
  xdotool mousemove --sync "$((fx + fw - title / 2 - 2))" "$((fy + title / 2))" click 1
}

# Clicks at a point of a window's client area (pixels at 96 dots per inch).
# The window is brought to the front first, as a person would before reaching for a control.
click() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowraise "$1"
  # No --sync: it waits for a motion event, and there is none when the pointer is there already.
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The main window's controls, by their place in the layout.
click_edit() { click "$MAIN" 200 18; }
click_process() { click "$MAIN" 70 68; }
click_simple_help() { click "$MAIN" 357 52; }
click_detailed_help() { click "$MAIN" 355 84; }

set_path() {
  click_edit
  xdotool key --clearmodifiers ctrl+a BackSpace
  [ -z "$1" ] || xdotool type --clearmodifiers --delay 2 -- "$1"
}

clipboard() { xclip -o -selection clipboard 2>/dev/null; }
# xclip stays behind as the selection's owner; it must not hold our output open.
clear_clipboard() { printf "" | xclip -i -selection clipboard >/dev/null 2>&1; }

# What the edit box holds, read the way a person would copy it.
edit_text() {
  clear_clipboard
  click_edit
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.2
  clipboard
}

# The text a window shows, read off its picture (message boxes and labels offer no other way
# out of a Qt program under X). Enlarged first: OCR reads 96-dpi screen text poorly.
ocr_image() {
  convert "$1" -resize 300% -colorspace Gray "$1.ocr.png" &&
    tesseract "$1.ocr.png" - 2>/dev/null | tr -s ' \n\t' '   ' | sed 's/^ //; s/ $//'
}

# Waits until a window shows the text $2 (a few tries while it paints); keeps its picture as $3.
expect_window_text() {
  local id=$1 expected=$2 picture=$3 text='' _
  for _ in 1 2 3 4 5; do
    import -window "$id" "$picture" 2>/dev/null && text=$(ocr_image "$picture")
    [[ "$text" == *"$expected"* ]] && return 0
    sleep 0.3
  done
  die "the window reads \"$text\" instead of \"$expected\" (picture: $picture)"
}

close_main_window() {
  xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
}

# Waits for the program to end by itself and sets APP_STATUS to its exit status. Not to be run
# in a subshell: only the shell that started the program can collect its status.
wait_app_exit() {
  local limit=${1:-$WAIT_WINDOW} _
  for _ in $(seq 1 $((limit * 20))); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      wait "$APP_PID"
      export APP_STATUS=$?
      APP_PID=
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# --- CUPS ---------------------------------------------------------------------------------

# The highest job id CUPS has handed out on the queue so far (0 when none).
last_job_id() {
  lpstat -W all -o "$ZV_QUEUE" 2>/dev/null | awk -v q="$ZV_QUEUE-" '
    index($1, q) == 1 { n = substr($1, length(q) + 1) + 0; if (n > max) max = n }
    END { print max + 0 }'
}

# Waits for the first job after $1 titled $2 (default the program's document title) to complete,
# and prints the PDF file cups-pdf made of it. Other jobs on the queue are passed over.
wait_job_pdf() {
  local after=$1 title=${2:-Quorvel Printer System} id file _
  local prefix=${title// /_}
  for _ in $(seq 1 $((WAIT_JOB * 10))); do
    for id in $(lpstat -W completed -o "$ZV_QUEUE" 2>/dev/null | awk -v q="$ZV_QUEUE-" -v after="$after" '
      index($1, q) == 1 { n = substr($1, length(q) + 1) + 0; if (n > after) print n }' | sort -n); do
      file=$(find "$ZV_PDF_DIR" -maxdepth 1 -name "${prefix}*job_${id}.pdf" 2>/dev/null | head -n 1)
      [ -n "$file" ] && [ -s "$file" ] && { echo "$file"; return 0; }
    done
    sleep 0.1
  done
  note "no completed job titled \"$title\" after job $after on $ZV_QUEUE within ${WAIT_JOB}s:"
  lpstat -W all -o "$ZV_QUEUE" >&2 || true
  tail -n 20 /var/log/cups/error_log >&2 2>/dev/null || true
  return 1
}

# The PDF of the first job after $1 whose printed text holds $2: the queue is shared, and another
# user's job may carry the same title. Waits up to WAIT_JOB seconds for it to complete. (grep
# reads to the end: with pipefail, one that stops early would fail pdftotext by SIGPIPE.)
wait_job_pdf_holding() {
  local after=$1 token=$2 id file _
  for _ in $(seq 1 $((WAIT_JOB * 5))); do
    for file in $(job_pdfs_after "$after"); do
      pdftotext "$file" - 2>/dev/null | grep -F -- "$token" >/dev/null && { echo "$file"; return 0; }
    done
    sleep 0.2
  done
  note "no completed job after job $after on $ZV_QUEUE printed \"$token\" within ${WAIT_JOB}s"
  return 1
}

# The PDF files cups-pdf made of the completed jobs after job $1.
job_pdfs_after() {
  local id
  for id in $(lpstat -W completed -o "$ZV_QUEUE" 2>/dev/null | awk -v q="$ZV_QUEUE-" -v after="$1" '
    index($1, q) == 1 { n = substr($1, length(q) + 1) + 0; if (n > after) print n }' | sort -n); do
    find "$ZV_PDF_DIR" -maxdepth 1 -name "*job_${id}.pdf" -size +0 2>/dev/null
  done
}

# Whether no job after $1 printed $2, once the queue has finished what it had (up to $3 s).
no_job_holding() {
  local after=$1 token=$2 limit=${3:-20} file _
  for _ in $(seq 1 $((limit * 5))); do
    [ -z "$(lpstat -o "$ZV_QUEUE" 2>/dev/null)" ] && break
    sleep 0.2
  done
  for file in $(job_pdfs_after "$after"); do
    pdftotext "$file" - 2>/dev/null | grep -F -- "$token" >/dev/null && return 1
  done
  return 0
}

# --- PDF comparison -----------------------------------------------------------------------

# One line per word: page, left edge, bottom edge, word (points, from pdftotext -bbox).
pdf_words() {
  pdftotext -bbox "$1" - | awk '
    /<page / { page++ }
    /<word / {
      match($0, /xMin="[^"]*"/); x = substr($0, RSTART + 6, RLENGTH - 7)
      match($0, /yMax="[^"]*"/); y = substr($0, RSTART + 6, RLENGTH - 7)
      w = $0; sub(/^[^>]*>/, "", w); sub(/<\/word>.*$/, "", w)
      printf "%d %.2f %.2f %s\n", page, x, y, w
    }'
}

# The two documents hold the same words on the same pages, and every word stands where the
# reference puts it, within $3 points, once each axis is mapped by the straight line that fits all
# words best. A print queue may report another printable area than the PDF device uses: the page
# then starts elsewhere on the sheet and its layout units are slightly taller or shorter, which
# such a line absorbs; a wrong advance, tab, font or wrap does not fit it.
compare_layout() {
  local expected=$1 actual=$2 tolerance=${3:-1.0}
  # Words paired by page, text and place; the mapping keeps the order of places within a word.
  paste -d ' ' <(pdf_words "$expected" | sort -k1,1n -k4 -k3,3n -k2,2n) \
    <(pdf_words "$actual" | sort -k1,1n -k4 -k3,3n -k2,2n) | awk -v tol="$tolerance" '
    function abs(v) { return v < 0 ? -v : v }
    NF != 8 || $1 != $5 || $4 != $8 {
      printf "the documents hold different words (first difference: \"%s\" on page %d against \"%s\" on page %d)\n", $4, $1, $8, $5
      bad = 1; exit
    }
    { n++; page[n] = $1; word[n] = $4; x[n] = $2; y[n] = $3; u[n] = $6; v[n] = $7 }
    END {
      if (bad) exit 1
      if (n == 0) { print "no words"; exit 1 }
      for (i = 1; i <= n; i++) { sx += x[i]; sy += y[i]; su += u[i]; sv += v[i] }
      mx = sx / n; my = sy / n; mu = su / n; mv = sv / n
      for (i = 1; i <= n; i++) {
        cxx += (x[i] - mx)^2; cxu += (x[i] - mx) * (u[i] - mu)
        cyy += (y[i] - my)^2; cyv += (y[i] - my) * (v[i] - mv)
      }
      ax = cxx ? cxu / cxx : 1; bx = mu - ax * mx
      ay = cyy ? cyv / cyy : 1; by = mv - ay * my
      for (i = 1; i <= n; i++) {
        ex = abs(u[i] - (ax * x[i] + bx)); ey = abs(v[i] - (ay * y[i] + by))
        if (ex > worst) worst = ex; if (ey > worst) worst = ey
        if ((ex > tol || ey > tol) && bad++ < 10)
          printf "\"%s\" on page %d: %.2f,%.2f where %.2f,%.2f was expected\n", word[i], page[i], u[i], v[i], ax * x[i] + bx, ay * y[i] + by
      }
      printf "%d words; x * %.4f %+.2f, y * %.4f %+.2f; largest deviation %.2f pt\n", n, ax, bx, ay, by, worst
      # Widths are whole device units of the font, whatever the page: across, only a shift.
      if (abs(ax - 1) > 0.005) { print "the words are spread across differently"; bad++ }
      if (abs(ay - 1) > 0.03) { print "the lines are spaced far differently"; bad++ }
      exit bad ? 1 : 0
    }'
}

# --- Wayland ------------------------------------------------------------------------------
# The window program on a Wayland compositor, as a desktop user starts it: no DISPLAY, the
# session type wayland, no platform named, so Qt picks Wayland itself.
#
# weston runs nested in Xvfb (its X11 backend), so xdotool's pointer and keys reach it as a
# mouse and a keyboard would, and Qt draws the title bars itself, as under GNOME: the only way to
# click the title bar's own buttons. Its debug protocol's scene graph tells where each window
# stands. sway runs headless, drawing the title bars itself, as KWin does: wtype types through its
# virtual keyboard and swaymsg does what its key bindings would (fullscreen, tiling, closing). A
# headless sway has no pointer, so nothing there is clicked.

# Starts weston (COMPOSITOR=weston) on a display larger than its output, so the pointer can
# leave its window and come back: weston then learns where it is.
start_weston() {
  XVFB_SCREEN=1088x832x24 start_xvfb
  export COMPOSITOR=weston WESTON_SOCKET=zv-weston
  weston --backend=x11-backend.so --width=1024 --height=768 --use-pixman --no-config --debug \
    --idle-time=0 --socket="$WESTON_SOCKET" --log="$SCRATCH/weston.log" >"$SCRATCH/weston.out" 2>&1 &
  COMPOSITOR_PID=$!
  local _
  for _ in $(seq 1 200); do
    [ -S "$XDG_RUNTIME_DIR/$WESTON_SOCKET" ] && weston_views | grep -q 'panel' && break
    sleep 0.1
  done
  weston_views | grep -q 'panel' || die "weston did not start: $(tail -n 5 "$SCRATCH/weston.log")"
  export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$WESTON_SOCKET
}

# Starts sway headless (COMPOSITOR=sway). It refuses to run as root: then it runs as nobody, in a
# runtime folder of its own, and the program and the tools reach its sockets by their paths.
start_sway() {
  SCRATCH=$(mktemp -d /tmp/zv-e2e.XXXXXX)
  chmod 0711 "$SCRATCH"
  export XDG_RUNTIME_DIR=$SCRATCH/runtime XDG_CONFIG_HOME=$SCRATCH/config XDG_CACHE_HOME=$SCRATCH/cache
  mkdir -m 0700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  local run=$SCRATCH/sway-runtime as=() _
  mkdir -m 0700 "$run"
  printf 'output HEADLESS-1 resolution 1024x768\ndefault_border normal\nxwayland disable\n' \
    >"$SCRATCH/sway.config"
  chmod 0644 "$SCRATCH/sway.config"
  if [ "$(id -u)" = 0 ]; then
    chown nobody:nogroup "$run"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$run" XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as[@]}" sway -c "$SCRATCH/sway.config" \
    >"$SCRATCH/sway.log" 2>&1 </dev/null &
  COMPOSITOR_PID=$!
  for _ in $(seq 1 100); do
    compgen -G "$run/sway-ipc.*.sock" >/dev/null && [ -S "$run/wayland-1" ] && break
    sleep 0.1
  done
  SWAYSOCK=$(compgen -G "$run/sway-ipc.*.sock" | head -n 1)
  [ -n "$SWAYSOCK" ] || die "sway did not start: $(tail -n 5 "$SCRATCH/sway.log")"
  export SWAYSOCK COMPOSITOR=sway WAYLAND_DISPLAY=$run/wayland-1
  unset DISPLAY
  swaymsg -t get_version >/dev/null || die "sway does not answer: $(tail -n 5 "$SCRATCH/sway.log")"
}

# weston's scene graph, one line per desktop window: left top right bottom (the surface with the
# title bar Qt draws on it) and its title.
weston_views() {
  WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$WESTON_SOCKET timeout 5 weston-debug scene-graph 2>/dev/null |
    awk '
      /^\tView .*role xdg_toplevel/ { title = $0; sub(/.*top-level window \047/, "", title)
        sub(/\047 of .*/, "", title); want = 1; next }
      /^\tView .*panel/ { print "0 0 0 0 panel"; next }
      want && /position:/ { gsub(/[(),>-]/, " "); print $2, $3, $4, $5, title; want = 0 }'
}

# Left, top, width and height of the window whose title matches $1 (an extended regular
# expression), title bar included, waiting up to $2 seconds; fails when none shows up.
wl_window() {
  local pattern=$1 limit=${2:-$WAIT_WINDOW} found _
  for _ in $(seq 1 $((limit * 5))); do
    if [ "$COMPOSITOR" = weston ]; then
      found=$(weston_views | awk -v p="$pattern" '{ t = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ [^ ]+ /, "", t) }
        t ~ p { print $1, $2, $3 - $1, $4 - $2; exit }')
    else
      found=$(swaymsg -t get_tree | jq -r --arg p "$pattern" '[.. | objects | select(.pid? != null)
        | select(.name != null and (.name | test($p)))][0] // empty
        | "\(.rect.x) \(.rect.y - .deco_rect.height) \(.rect.width) \(.rect.height + .deco_rect.height)"')
    fi
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}

wl_window_shown() { wl_window "$1" 1 >/dev/null; }

wl_wait_window_gone() {
  local pattern=$1 limit=${2:-$WAIT_WINDOW} _
  for _ in $(seq 1 $((limit * 2))); do
    wl_window_shown "$pattern" || return 0
    sleep 0.3
  done
  return 1
}

# Keys by their X names (Return, Escape, ctrl+q, alt+v), to the window that has the focus.
wl_key() {
  local key mods args
  for key in "$@"; do
    if [ "$COMPOSITOR" = weston ]; then
      xdotool key --clearmodifiers "$key"
    else
      # wtype's own keyboard is new each run: the pause lets the program take its keymap first.
      args=(-s 200) mods=()
      while [[ "$key" == *+* ]]; do
        mods+=("${key%%+*}")
        key=${key#*+}
      done
      for m in "${mods[@]}"; do args+=(-M "$m"); done
      args+=(-k "$key")
      for m in "${mods[@]}"; do args+=(-m "$m"); done
      wtype "${args[@]}"
    fi
  done
}

wl_type() {
  if [ "$COMPOSITOR" = weston ]; then
    xdotool type --delay 5 -- "$1"
  else
    wtype -s 200 -d 5 -- "$1"
  fi
}

# A click at a point of weston's output: from outside its window, so that weston learns where the
# pointer is, then in. $3 is the number of clicks.
weston_click() {
  xdotool mousemove 1080 820
  sleep 0.1
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click --repeat "${3:-1}" --delay 120 1
}

# A picture of the whole output.
wl_screenshot() {
  if [ "$COMPOSITOR" = weston ]; then
    import -window root -crop 1024x768+0+0 +repage "$1" 2>/dev/null
  else
    grim "$1" 2>/dev/null
  fi
}

# Starts the window program on the compositor with ARGS, on an empty settings folder, and waits
# for its main window; WL_MAIN is its place.
wl_start_app() {
  rm -rf "$SETTINGS_DIR"
  mkdir -p "$SETTINGS_DIR"
  env -u DISPLAY -u QT_QPA_PLATFORM -u QT_WAYLAND_DISABLE_WINDOWDECORATION XDG_SESSION_TYPE=wayland \
    "$APP" "$@" >"$SCRATCH/app.log" 2>&1 &
  APP_PID=$!
  WL_MAIN=$(wl_window '^Print Game Turn$') || die "the main window did not appear: $(cat "$SCRATCH/app.log")"
  sleep 0.5
}

# The program is still running; $1 says after what.
wl_alive() {
  kill -0 "$APP_PID" 2>/dev/null && return 0
  wait "$APP_PID"
  die "the program ended (status $?) after $1: $(tail -n 5 "$SCRATCH/app.log")"
}

# --- AT-SPI -------------------------------------------------------------------------------

# A session bus of the display's own, on which the accessibility bus is started on demand, and
# the program's accessibility on from its start, as when a screen reader runs.
start_accessibility() {
  dbus-daemon --session --fork --nosyslog --print-address=3 --print-pid=4 \
    3>"$SCRATCH/bus.address" 4>"$SCRATCH/bus.pid" || die "no session bus"
  ATSPI_PID=$(cat "$SCRATCH/bus.pid")
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$SCRATCH/bus.address")
  export DBUS_SESSION_BUS_ADDRESS ATSPI_PID QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# tests/e2e/atspi.py, bounded in time.
atspi() { timeout 30 /usr/bin/python3 "$E2E_DIR/atspi.py" "$@"; }
