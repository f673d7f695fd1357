# Helpers of scripts/gui-test.sh: the X server, the program under test, the
# map of its controls, clicks and keys through the X server, pictures.
# Expects WORK and KVE_GUI_TEST_MAP to be set.

XVFB_PID=
PROGRAM_PID=
TIMEOUT=${KVE_GUI_TIMEOUT:-30}

fail() {
  echo "gui flow: $*" >&2
  if [ -f "$KVE_GUI_TEST_MAP" ]; then
    echo "--- map of the program's controls:" >&2
    cat "$KVE_GUI_TEST_MAP" >&2
  fi
  [ -f "$WORK/program.log" ] && { echo "--- program output:" >&2; tail -n 40 "$WORK/program.log" >&2; }
  exit 1
}

stop_all() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then kill "$PROGRAM_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID" 2>/dev/null || true; fi
  rm -f /dev/shm/kve."$(id -u)"."$KVE_IPC_NAMESPACE".* 2>/dev/null || true
}
trap stop_all EXIT

# An X server on a display number no other run uses: the server picks a
# free one itself (-displayfd) and tells it. A flow's prepare step may set
# XVFB_SCREEN to another screen size (WIDTHxHEIGHTxDEPTH).
start_x() {
  command -v Xvfb >/dev/null || fail "Xvfb is missing (scripts/setup.sh installs it)"
  command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup.sh installs it)"
  exec 5>"$WORK/display"
  # (-noreset: the server would drop the keys bound below when their
  # client leaves, as the last one)
  Xvfb -displayfd 5 -noreset -screen 0 "${XVFB_SCREEN:-1400x1050x24}" -nolisten tcp -nolisten unix-abstract >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 5>&-
  local waited=0
  until [ -s "$WORK/display" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt 100 ] || fail "the X server did not start: $(cat "$WORK/xvfb.log")"
  done
  export DISPLAY=:$(head -n 1 "$WORK/display")
  bind_typed_characters
}

# The characters flows type that the server's keyboard has no key for get
# spare keys of their own before any program starts. Left to itself,
# xdotool maps such a character onto a spare key for the moment of the
# press and takes the mapping back at once: a program that a loaded
# machine lets read the new mapping only after it was taken back reads no
# character (the degree sign of a typed name went missing so).
bind_typed_characters() {
  /usr/bin/python3 - <<'PY' || fail "the typed characters got no keys of their own"
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XFree.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("no display")
low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
x.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
count = high.value - low.value + 1
table = x.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
keys = {code: [table[(code - low.value) * per.value + i] for i in range(per.value)] for code in range(low.value, high.value + 1)}
x.XFree(table)
# A Latin-1 character's keysym is its code point.
wanted = [0xB0]  # the degree sign
spare = [code for code in sorted(keys, reverse=True) if not any(keys[code])]
for keysym in wanted:
    if any(keysym in syms for syms in keys.values()):
        continue
    if not spare:
        sys.exit("no spare key")
    x.XChangeKeyboardMapping(display, spare.pop(0), 1, (ctypes.c_ulong * 1)(keysym), 1)
x.XSync(display, 0)
x.XCloseDisplay(display)
PY
}

# start_program <program> <arguments...>: runs it in the background (under
# the command of PROGRAM_LAUNCHER, when a flow sets one).
PROGRAM_LAUNCHER=()
start_program() {
  rm -f "$KVE_GUI_TEST_MAP"
  "${PROGRAM_LAUNCHER[@]}" "$@" >"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
}

# wait_program [status]: the program ends (with that status when given).
wait_program() {
  local waited=0
  while kill -0 "$PROGRAM_PID" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt $((TIMEOUT * 10)) ] || fail "the program did not end"
  done
  local status=0
  wait "$PROGRAM_PID" || status=$?
  PROGRAM_PID=
  if [ $# -gt 0 ] && [ "$status" != "$1" ]; then fail "the program ended with status $status, not $1"; fi
  LAST_STATUS=$status
}

# map_lines <awk condition>: the map's lines for which the condition holds
# ($1 kind, $2 window title, ...; fields split at tabs).
map_lines() {
  [ -f "$KVE_GUI_TEST_MAP" ] || return 0
  awk -F'\t' "$1" "$KVE_GUI_TEST_MAP"
}

# wait_for <description> <awk condition>: until the map has such a line.
wait_for() {
  local what=$1 condition=$2 waited=0
  until [ -n "$(map_lines "$condition")" ]; do
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt $((TIMEOUT * 10)) ] || fail "no $what"
  done
}

# wait_gone <description> <awk condition>: until the map has no such line.
wait_gone() {
  local what=$1 condition=$2 waited=0
  while [ -n "$(map_lines "$condition")" ]; do
    kill -0 "$PROGRAM_PID" 2>/dev/null || return 0
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt $((TIMEOUT * 10)) ] || fail "$what stayed"
  done
}

# click_at <x> <y>: a left click at a screen point, the window under it
# taking the keyboard (there is no window manager to give it).
click_at() {
  xdotool mousemove --sync "$1" "$2"
  local window
  window=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
  [ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null || true
  xdotool click 1
  sleep 0.2
}

# click_button <window title regex> <button text>: waits for the button
# and clicks its middle.
click_button() {
  local condition="\$1==\"button\" && \$2 ~ /$1/ && \$3==\"$2\" && \$8==1"
  wait_for "button \"$2\" in \"$1\"" "$condition"
  local line
  line=$(map_lines "$condition" | head -n 1)
  local x y w h
  IFS=$'\t' read -r _ _ _ x y w h _ <<<"$line"
  click_at $((x + w / 2)) $((y + h / 2))
}

# click_area <window title regex> <widget> <text regex>: waits for a part
# the widget draws itself ("area" lines) and clicks its middle.
click_area() {
  local condition="\$1==\"area\" && \$2 ~ /$1/ && \$3==\"$2\" && \$9 ~ /$3/"
  wait_for "\"$3\" of $2 in \"$1\"" "$condition"
  local line x y w h
  line=$(map_lines "$condition" | head -n 1)
  IFS=$'\t' read -r _ _ _ _ x y w h _ <<<"$line"
  click_at $((x + w / 2)) $((y + h / 2))
}

# click_cell <window title regex> <grid name> <row> <col>: clicks the
# middle of a grid cell.
click_cell() {
  local condition="\$1==\"cell\" && \$2 ~ /$1/ && \$3==\"$2\" && \$4==$3 && \$5==$4"
  wait_for "cell ($3, $4) of $2 in \"$1\"" "$condition"
  local line x y w h
  line=$(map_lines "$condition" | head -n 1)
  IFS=$'\t' read -r _ _ _ _ _ x y w h _ <<<"$line"
  click_at $((x + w / 2)) $((y + h / 2))
}

# cell_texts <window title regex> <grid name> <col>: the texts of the
# column's cells below the fixed row, one a line.
cell_texts() {
  map_lines "\$1==\"cell\" && \$2 ~ /$1/ && \$3==\"$2\" && \$5==$3 && \$4>0 {print \$11}"
}

# press_key <key>: a key to the focused window (xdotool key names).
press_key() {
  xdotool key "$1"
  sleep 0.2
}

# snapshot <window title regex> <name>: the window as <WORK>/<name>.png.
snapshot() {
  wait_for "window \"$1\"" "\$1==\"window\" && \$2 ~ /$1/"
  sleep 0.3
  local id
  id=$(xdotool search --onlyvisible --name "$1" | tail -n 1)
  [ -n "$id" ] || fail "no X window named $1"
  import -window "$id" "$WORK/$2.png" || fail "no picture of $1"
}

# snapshot_screen <name>: the whole screen (menus are windows of their own).
snapshot_screen() {
  sleep 0.3
  import -window root "$WORK/$1.png" || fail "no picture of the screen"
}

# expect_no_grab: after a click no widget may hold on to the mouse. A
# press holds it until its release is handled, which a loaded machine may
# do late: a grab that outlasts the alarm is one that is never let go.
expect_no_grab() {
  local waited=0
  sleep 0.3
  until [ -n "$(map_lines '$1=="grabber" && $2=="none"')" ]; do
    waited=$((waited + 1))
    [ $waited -lt $((TIMEOUT * 10)) ] || fail "a widget holds the mouse: $(map_lines '$1=="grabber"')"
    sleep 0.1
  done
}

# click_check <window title regex> <grid name> <row> <col>: clicks the check
# box of a check box cell (a square at the cell's left edge).
click_check() {
  local condition="\$1==\"cell\" && \$2 ~ /$1/ && \$3==\"$2\" && \$4==$3 && \$5==$4"
  wait_for "check box ($3, $4) of $2 in \"$1\"" "$condition"
  local line x y w h
  line=$(map_lines "$condition" | head -n 1)
  IFS=$'\t' read -r _ _ _ _ _ x y w h _ <<<"$line"
  click_at $((x + h / 2)) $((y + h / 2))
}

# wait_until <what fails> <shell condition>: until the condition holds (a
# window's contents follow an action some time after it on a loaded
# machine); fails with the text at the alarm.
wait_until() {
  local what=$1 condition=$2 waited=0
  until eval "$condition"; do
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt $((TIMEOUT * 10)) ] || fail "$what"
  done
}

# wait_file <description> <path>: until the file exists and is not empty.
wait_file() {
  local waited=0
  until [ -s "$2" ]; do
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended while waiting for $1"
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt $((TIMEOUT * 10)) ] || fail "no $1"
  done
}


# check_geometry <window title regex> <what>: the window as a user sees it:
# every shown child inside the window, no label narrower than its text
# needs, no grid cell narrower than its text, a field too narrow for its
# text shows its start (unless the user is typing in it), and a grid with
# the keyboard shows its focus cell. (Hidden rows are listed with no height.)
check_geometry() {
  local problems
  problems=$(awk -F'\t' -v want="$1" '
    $1=="window" && $2 ~ want { wx[$2]=$3; wy[$2]=$4; ww[$2]=$5; wh[$2]=$6 }
    { line[NR]=$0 }
    END {
      for (i = 1; i <= NR; ++i) {
        n = split(line[i], f, "\t")
        t = f[2]
        if (!(t in wx)) continue
        # A child follows its window in the map: two windows of one title
        # (a question with its window'"'"'s title) are told apart by order.
        if (f[1]=="window") { wx[t]=f[3]; wy[t]=f[4]; ww[t]=f[5]; wh[t]=f[6] }
        if (f[1]=="widget" && (f[4] < wx[t] || f[5] < wy[t] || f[4]+f[6] > wx[t]+ww[t] || f[5]+f[7] > wy[t]+wh[t]))
          print "outside the window: " f[3] " at " f[4] "," f[5] " " f[6] "x" f[7]
        if (f[1]=="label" && f[8] > f[6] + 1)
          print "label cut: \"" f[3] "\" is " f[6] " px wide, needs " f[8]
        if (f[1]=="grid" && f[7]==1 && f[5] >= 0) focus[t "\t" f[3]] = f[5] "\t" f[6]
        if (f[1]=="focus") focused[f[4] "," f[5]] = 1
        if (f[1]=="field" && f[9] > f[6] - 8 && f[8] > 0) field[f[4] "," f[5]] = f[3]
        if (f[1]=="cell") shown[t "\t" f[3] "\t" f[4] "\t" f[5]] = 1
        if (f[1]=="cell" && f[8] > 1 && f[9] > 0 && f[13] > f[8] + 1) print "cell text cut: \"" f[11] "\" (" f[3] " " f[4] "," f[5] ") is " f[8] " px wide, needs " f[13]
      }
      for (p in field) if (!(p in focused)) print "field shows the end of \"" field[p] "\""
      for (g in focus) if (!((g "\t" focus[g]) in shown)) print "the focus cell of grid " g " is not shown"
    }' "$KVE_GUI_TEST_MAP")
  [ -z "$problems" ] || fail "$2: $problems"
}

# expect_columns_shown <window title regex> <what>: every grid of the window
# shows all its columns (no column cut at the right edge).
expect_columns_shown() {
  local cut
  cut=$(map_lines "\$1==\"grid\" && \$2 ~ /$1/ && \$12 > \$13 + 1 {print \"grid \" \$3 \" shows \" \$13 \" of its \" \$12 \" px of columns\"}")
  [ -z "$cut" ] || fail "$2: $cut"
}

# expect_fields_whole <window title regex> <what>: every single-line field
# of the window shows its text whole.
expect_fields_whole() {
  local cut
  cut=$(map_lines "\$1==\"field\" && \$2 ~ /$1/ && \$9 > \$6 - 4 {print \"\\\"\" \$3 \"\\\" needs \" \$9 \" px in \" \$6}")
  [ -z "$cut" ] || fail "$2: a field cuts its text: $cut"
}

# expect_no_sideways_scrolling <window title regex> <what>: no list or
# grid of the window opens with a horizontal scroll bar.
expect_no_sideways_scrolling() {
  local bars
  bars=$(map_lines "\$1==\"widget\" && \$2 ~ /$1/ && \$3==\"QScrollBar\" && \$6 > \$7 {print \$4 \",\" \$5 \" \" \$6 \"x\" \$7}")
  [ -z "$bars" ] || fail "$2: a horizontal scroll bar at $bars"
}

# expect_rows_shown <window title regex> <grid name> <what>: every shown
# row of the grid lies inside it (none cut at its bottom edge).
expect_rows_shown() {
  local bottom cut
  bottom=$(map_lines "\$1==\"grid\" && \$2 ~ /$1/ && \$3==\"$2\" {print \$9 + \$11}" | head -n 1)
  [ -n "$bottom" ] || fail "$3: no grid $2"
  cut=$(map_lines "\$1==\"cell\" && \$2 ~ /$1/ && \$3==\"$2\" && \$5==0 && \$9 > 0 && \$7 + \$9 > $bottom {print \$11}")
  [ -z "$cut" ] || fail "$3: rows cut at the grid's bottom: $(echo $cut)"
}
