# The flows of scripts/gui-test.sh, one function each (flow_<name>).
# BUILD, WORK and the helpers of gui-test-lib.sh are set.

# The editor's title: file, state, kind, page; its save question's title.
EDITOR_TITLE=' - Mosvane Export Layout Editor - '
SAVE_QUESTION='^Mosvane Export Layout Editor$'

# An Export layout of three items of the General category.
write_general_layout() { # <path>
  cat >"$1" <<'EOF'
<?xml version="1.0" encoding="ISO-8859-1"?>
<tbl_Generic>
	<Created Date="2026-12-17" Tovra="9.0.0" Product="9.0.0.9.0.0" Database="" Project=""/>
	<Layout Name="General" Version="2026.12.17.1" Information="">
		<Header Mode="Export">
			<Output Enabled="1" Trigger="Time" Update="1" UpdateRate="1.00" Delimited="44" Filename="#S.txt" Type="ASCII"/>
			<Export/>
		</Header>
		<Items>
			<Item Id="Time" Order="1" uid="1" StrategyId="-1" Format="UD" FormatSpecifier="%H:%M:%S"/>
			<Item Id="Date" Order="2" uid="2" StrategyId="-1" Format="UD" FormatSpecifier="%Y-%m-%d"/>
			<Item Id="Counter" Order="3" uid="3" StrategyId="-1" Format="0"/>
		</Items>
	</Layout>
</tbl_Generic>
EOF
}

# The editor's request as Tarnik makes it for an Export layout (kind 0,
# unless another is given), the layout's first item's page shown.
write_editor_request() { # <record file> <layout path> [kind]
  /usr/bin/python3 - "$1" "$2" "${3:-0}" <<'EOF'
import struct, sys
record = struct.pack("<261s261s261s34s261s261sxiiiI", sys.argv[2].encode(), b"", b"", b"", b"", b"", int(sys.argv[3]), 0, -1, 0)
open(sys.argv[1], "wb").write(record)
EOF
}

# Starts the editor through the library, loaded as the programs load it,
# for an Export layout unless another kind and its title are given.
start_editor() { # <layout path> [kind title]
  write_editor_request "$WORK/request.bin" "$1" "${2:-0}"
  start_program "$BUILD/editor/mosvane/mosvane_host" "$BUILD/editor/mosvane/libmosvane.so" editor \
    "$WORK/request.bin" user
  # Without a template database the editor says so and offers a file dialog.
  wait_for "the template database message" '$1=="window" && $2=="Mosvane"'
  click_button '^Mosvane$' OK
  # (the only window with a Cancel button while the editor is not shown)
  click_button . Cancel
  wait_for "the editor" "\$1==\"window\" && \$2 ~ /${3:-$EDITOR_TITLE}/"
}

# Saves through OK; when the layout lies outside the Export layouts' folder
# the editor asks for a name: the same file. Returns once the editor is
# closed (the host program ends with it, a wizard stays).
ok_and_save() { # <layout path>
  click_button "$EDITOR_TITLE" OK
  local waited=0
  while kill -0 "$PROGRAM_PID" 2>/dev/null && [ -n "$(map_lines "\$1==\"window\" && \$2 ~ /$EDITOR_TITLE/")" ]; do
    if [ -n "$(map_lines '$1=="window" && $2 ~ /Save Generic Layout As/')" ]; then
      xdotool type --delay 20 "$1"
      press_key Return
      # Replacing the file is confirmed.
      sleep 0.5
      if [ -n "$(map_lines '$1=="button" && $3=="&Yes"')" ]; then press_key Return; fi
    fi
    sleep 0.2
    waited=$((waited + 1))
    [ $waited -lt 100 ] || fail "the editor did not close after OK"
  done
}

items_in_file() { # <layout path>
  grep -o '<Item Id="[^"]*"' "$1" | sed 's/<Item Id="//; s/"$//' | tr '\n' ' '
}

# The items grid's row numbers' column is as wide as they need, the items'
# column takes the rest.
expect_narrow_row_numbers() {
  local numbers need
  numbers=$(map_lines '$1=="cell" && $3=="ItemsGrid" && $4==1 && $5==0 {print $8}')
  need=$(map_lines '$1=="cell" && $3=="ItemsGrid" && $5==0 {print $13}' | sort -n | tail -n 1)
  [ "$numbers" -le $((need + 24)) ] || fail "the row numbers' column is $numbers px wide for numbers of $need px"
}

flow_editor_remove() {
  local layout=$WORK/General.xml
  write_general_layout "$layout"
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"

  # A row chosen in the grid; the grid must let go of the mouse, or the
  # button below gets nothing.
  expect_narrow_row_numbers
  click_cell "$EDITOR_TITLE" ItemsGrid 2 1
  expect_no_grab
  click_button "$EDITOR_TITLE" '&Remove'
  wait_for "the remove question" '$1=="button" && $2=="Mosvane" && $3=="&No"'
  snapshot '^Mosvane$' remove-question
  click_button '^Mosvane$' '&No'
  wait_gone "the remove question" '$1=="window" && $2=="Mosvane"'
  [ "$(cell_texts "$EDITOR_TITLE" ItemsGrid 1 | wc -l)" -eq 3 ] || fail "No removed the item"

  click_button "$EDITOR_TITLE" '&Remove'
  click_button '^Mosvane$' '&Yes'
  wait_gone "the remove question" '$1=="window" && $2=="Mosvane"'
  wait_until "Yes kept the item" '[ "$(cell_texts "$EDITOR_TITLE" ItemsGrid 1 | wc -l)" -eq 2 ]'
  expect_narrow_row_numbers
  snapshot "$EDITOR_TITLE" editor-after-remove
  check_geometry "$EDITOR_TITLE" "the editor"
  ok_and_save "$layout"
  wait_program 0
  grep -qx 1 "$WORK/program.log" || fail "the editor call did not end with 1 (OK)"
  [ "$(items_in_file "$layout")" = "Time Counter " ] || fail "saved items: $(items_in_file "$layout")"

  # Reopened: the two items are there.
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==2"
  [ -z "$(map_lines '$1=="cell" && $3=="ItemsGrid" && $4==3')" ] || fail "the reopened layout has three items"
  click_button "$EDITOR_TITLE" Cancel
  wait_program 0
}

# The editor on a layout of three items, the third removed (Yes).
edit_removing_third_item() { # <layout path>
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"
  click_cell "$EDITOR_TITLE" ItemsGrid 3 1
  expect_no_grab
  click_button "$EDITOR_TITLE" '&Remove'
  click_button '^Mosvane$' '&Yes'
  wait_gone "the remove question" '$1=="window" && $2=="Mosvane"'
}

flow_editor_cancel() {
  local layout=$WORK/General.xml
  write_general_layout "$layout"
  local before
  before=$(md5sum <"$layout")
  edit_removing_third_item "$layout"

  # Cancel with the unsaved edit: asked; Cancel keeps the dialog open.
  click_button "$EDITOR_TITLE" Cancel
  wait_for "the save question" "\$1==\"button\" && \$2 ~ /$SAVE_QUESTION/ && \$3==\"&No\""
  snapshot "$SAVE_QUESTION" save-question
  click_button "$SAVE_QUESTION" Cancel
  sleep 0.5
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "Cancel in the question closed the editor"
  wait_for "the editor" "\$1==\"window\" && \$2 ~ /$EDITOR_TITLE/"

  # Again, answered No: the editor closes and the file is as it was.
  click_button "$EDITOR_TITLE" Cancel
  click_button "$SAVE_QUESTION" '&No'
  wait_program 0
  grep -qx 2 "$WORK/program.log" || fail "the editor call did not end with 2 (Cancel)"
  [ "$(md5sum <"$layout")" = "$before" ] || fail "the layout file changed"
}

# The editor's View Properties from the overview.
open_view_properties() { # [editor title]
  click_area "${1:-$EDITOR_TITLE}" ShortcutBar '^OVERVIEW'
  click_area "${1:-$EDITOR_TITLE}" ShortcutBar '^Properties'
  wait_for "the property tabs" '$1=="widget" && $2=="View Properties" && $3=="QTabBar"'
}

# click_properties_tab <sixths>: a click that far along the tab bar of
# three tabs (1, 3, 5: the first, second, third tab).
click_properties_tab() {
  local x y w h
  IFS=$'\t' read -r _ _ _ x y w h <<<"$(map_lines '$1=="widget" && $2=="View Properties" && $3=="QTabBar"')"
  click_at $((x + w * $1 / 6)) $((y + h / 2))
}

# The editor's View Properties, Defaults page: opened from the overview,
# it shows every row of its two grids (no vertical scroll bar) whole.
flow_editor_defaults() {
  local layout=$WORK/General.xml
  write_general_layout "$layout"
  start_editor "$layout"
  open_view_properties
  # The view options and colours pages are looked at on the way.
  sleep 0.5
  snapshot 'View Properties' editor-view-options
  check_geometry 'View Properties' "the view options page"
  click_properties_tab 3
  wait_for "the colours page" '$1=="widget" && $2=="View Properties" && $3=="CPropGenSetColors"'
  sleep 0.5
  snapshot 'View Properties' editor-view-colours
  check_geometry 'View Properties' "the colours page"
  click_properties_tab 5
  wait_for "the defaults page" '$1=="widget" && $2=="View Properties" && $3=="CPropGenDefaults"'
  sleep 0.5
  snapshot 'View Properties' editor-defaults
  check_geometry 'View Properties' "the defaults page"
  local bars
  bars=$(map_lines '$1=="widget" && $2=="View Properties" && $3=="QScrollBar" && $7 > $6 {print $4 "," $5 " " $6 "x" $7}')
  [ -z "$bars" ] || fail "the defaults page scrolls its rows: vertical scroll bars at $bars"
  # No default font stored yet: the one new display layouts take is named.
  local row font
  row=$(map_lines '$1=="cell" && $2=="View Properties" && $3=="1048" && $5==0 && $11=="Font Name:" {print $4}' | head -n 1)
  [ -n "$row" ] || fail "no Font Name row on the defaults page"
  font=$(map_lines "\$1==\"cell\" && \$2==\"View Properties\" && \$3==\"1048\" && \$4==$row && \$5==1 {print \$11}")
  [ -n "$font" ] || fail "the defaults page's Font Name row is empty"
  click_button 'View Properties' Cancel
  wait_gone "the properties" '$1=="window" && $2=="View Properties"'
  click_button "$EDITOR_TITLE" Cancel
  wait_program 0
}

# open_file_menu <window title regex>: a click on the menu bar's first menu.
open_file_menu() {
  local condition="\$1==\"widget\" && \$2 ~ /$1/ && \$3==\"QMenuBar\""
  wait_for "the menu bar of \"$1\"" "$condition"
  local x y w h
  IFS=$'\t' read -r _ _ _ x y w h <<<"$(map_lines "$condition" | head -n 1)"
  click_at $((x + 15)) $((y + h / 2))
}

# Save As given a name without an extension: the file gets the filter's,
# so that the programs that list layouts (*.xml) find it.
flow_editor_save_as_suffix() {
  local layout=$WORK/General.xml
  write_general_layout "$layout"
  # An unnamed layout takes the name typed for its file, in the layout's
  # character set: one byte for the degree sign.
  sed -i 's/<Layout Name="General"/<Layout/' "$layout"
  grep -q '<Layout Version' "$layout" || fail "the layout kept its name: $(grep '<Layout ' "$layout")"
  edit_removing_third_item "$layout"
  open_file_menu "$EDITOR_TITLE"
  wait_for "the File menu" '$1=="action" && $3=="Save &As..."'
  local x y w h
  read -r x y w h <<<"$(map_lines '$1=="action" && $3=="Save &As..." {print $4, $5, $6, $7}' | head -n 1)"
  click_at $((x + w / 2)) $((y + h / 2))
  wait_for "the save dialog" '$1=="window" && $2 ~ /Save Generic Layout As/'
  sleep 0.5
  press_key ctrl+a
  xdotool type --delay 20 "$WORK/NewOne°"
  wait_for "the typed name" '$1=="field" && $2 ~ /Save Generic Layout As/ && $3 ~ /NewOne°$/'
  snapshot 'Save Generic Layout As' save-as-name
  press_key Return
  wait_gone "the save dialog" '$1=="window" && $2 ~ /Save Generic Layout As/'
  wait_for "the saved name in the title" "\$1==\"window\" && \$2 ~ /^NewOne°.xml$EDITOR_TITLE/"
  snapshot "$EDITOR_TITLE" save-as-saved
  [ ! -e "$WORK/NewOne°" ] || fail "Save As wrote NewOne° without the extension"
  [ "$(items_in_file "$WORK/NewOne°.xml")" = "Time Date " ] || fail "saved items: $(items_in_file "$WORK/NewOne°.xml")"
  grep -q "<Layout Name=\"NewOne$(printf '\260')\"" "$WORK/NewOne°.xml" ||
    fail "the layout's name is not NewOne° in ISO-8859-1: $(grep -a '<Layout ' "$WORK/NewOne°.xml" | od -c | head -n 5)"
  click_button "$EDITOR_TITLE" Cancel
  wait_program 0
}


# expect_one_layout_message <file name>: the one message about an
# unreadable layout names the file (not its folder) and is answered; no
# second message about it follows.
expect_one_layout_message() {
  local about='$1=="label" && $3 ~ /retrieve layout settings|layout file/'
  wait_for "the layout message" "$about"
  sleep 0.5
  local text
  # (a box is listed under its own title and its owner's)
  text=$(map_lines "$about {print \$3}" | sort -u)
  snapshot_screen "unreadable-layout-$2"
  [ "$text" = "Could not retrieve layout settings from $1 Please select another XML" ] ||
    fail "the message about $1 is: $text"
  click_button '^Mosvane$' OK
  sleep 1
  [ -z "$(map_lines "$about")" ] || fail "a second message about the layout: $(map_lines "$about")"
}

# A damaged layout at start-up and through File, Open Layout: one message
# each time, and the editor goes on with a new layout of the kind.
flow_editor_unreadable() {
  local broken=$WORK/Broken.xml
  printf '<?xml version="1.0"?>\n<tbl_Generic>\n\t<Layout Name="Broken"' >"$broken"
  write_editor_request "$WORK/request.bin" "$broken"
  start_program "$BUILD/editor/mosvane/mosvane_host" "$BUILD/editor/mosvane/libmosvane.so" editor \
    "$WORK/request.bin" user
  expect_one_layout_message Broken.xml start
  # Then the template database message and its file dialog.
  wait_for "the template database message" '$1=="label" && $2=="Mosvane" && $3 ~ /template database/'
  click_button '^Mosvane$' OK
  click_button . Cancel
  wait_for "the editor" "\$1==\"window\" && \$2 ~ /^Untitled$EDITOR_TITLE/"

  local x y w h
  open_file_menu "$EDITOR_TITLE"
  wait_for "the File menu" '$1=="action" && $3 ~ /Open Layout/'
  local entry
  entry=$(map_lines '$1=="action" && $3 ~ /Open Layout/ {print $4, $5, $6, $7}' | head -n 1)
  read -r x y w h <<<"$entry"
  click_at $((x + w / 2)) $((y + h / 2))
  wait_for "the Open Layout menu" '$1=="action" && $3 ~ /^Export/'
  entry=$(map_lines '$1=="action" && $3 ~ /^Export/ {print $4, $5, $6, $7}' | head -n 1)
  read -r x y w h <<<"$entry"
  click_at $((x + w / 2)) $((y + h / 2))
  wait_for "the open dialog" '$1=="button" && $3=="Cancel" && $2 !~ /Layout Editor/'
  sleep 0.5
  press_key ctrl+a
  xdotool type --delay 20 "$broken"
  press_key Return
  expect_one_layout_message Broken.xml open
  wait_for "the new layout" "\$1==\"window\" && \$2 ~ /^Untitled$EDITOR_TITLE/"
  click_button "$EDITOR_TITLE" Cancel
  wait_program 0
}

# end_run: the flow is done with the program's window: the controller of a
# scenario written with an end file (<WORK>/end-run) ends the run now.
end_run() {
  echo done >"$WORK/end-run"
}

# The test controller's scenario of an Ordune run named GuiFlow: init,
# settings, and the exit after <exit delay ms>; with <end file>, the exit
# waits (from the settings on) until the flow has written "done" there
# (end_run), then comes after the delay.
write_ordune_scenario() { # <scenario path> <exit delay ms> [<end file>]
  [ -z "${3:-}" ] || rm -f "$3"
  /usr/bin/python3 - "$1" "$BUILD/programs/display/Ordune" "$2" "${3:-}" <<'PY'
import json, sys
# The exit waits for the flow's "done" in the end file (an alarm of ten minutes).
end_wait = lambda path: [{"until": {"file": path, "text": "done", "timeout_ms": 600000}}] if path else []
blocks = []
for block in range(2, 19):
    item, count = 4, 1
    if block == 2: item, count = 260, 7
    if block == 12: item = 3080
    if block == 14: item = 56
    blocks.append({"id": block, "size": item * count, "item_size": item})
scenario = {
    "child": [sys.argv[2], "GuiFlow"],
    "link": 1,
    "settings_blocks": blocks,
    "settings_items": [{"block": 2, "item": i, "hex": "00"} for i in range(1, 8)],
    "buffers": [],
    "commands": [{"code": 0}, {"code": 4, "delay_ms": 300}] + end_wait(sys.argv[4]) +
                [{"code": 7, "delay_ms": int(sys.argv[3])}],
}
json.dump(scenario, open(sys.argv[1], "w"))
PY
}

# click_window_middle <window title regex>: a click in the middle of the
# window, which takes the keyboard with it.
click_window_middle() {
  local line x y w h
  line=$(map_lines "\$1==\"window\" && \$2 ~ /$1/" | head -n 1)
  IFS=$'\t' read -r _ _ x y w h <<<"$line"
  click_at $((x + w / 2)) $((y + h / 2))
}

# Ordune under the test controller with its layout editor open (Edit,
# Layout...) when the controller ends the run: the program must end
# cleanly, the editor library unloaded after the call it was in.
flow_ordune_editor_exit() {
  local controller=$BUILD/online/tests/controller/kve_test_controller
  # The exit comes while the editor is open (the flow opens it meanwhile).
  write_ordune_scenario "$WORK/scenario.json" 300 "$WORK/end-run"
  start_program "$controller" "$WORK/scenario.json"
  wait_for "Ordune's window" '$1=="window" && $2 ~ /Ordune|GuiFlow/'
  # A first start (no stored placement): the window shows its menu, its
  # tool bar and a display area whole.
  wait_for "the display area" '$1=="widget" && $3=="Kve::COrduneView"'
  sleep 0.5
  snapshot 'Ordune|GuiFlow' ordune-first-start
  check_geometry 'Ordune|GuiFlow' "Ordune's first window"
  local view
  view=$(map_lines '$1=="widget" && $3=="Kve::COrduneView" {print $6, $7}' | head -n 1)
  [ "${view#* }" -ge 200 ] && [ "${view% *}" -ge 300 ] || fail "the display area is $view px"
  local bar
  bar=$(map_lines '$1=="widget" && $2 ~ /Ordune|GuiFlow/ && $3=="QToolBar" {print $6}' | head -n 1)
  [ -z "$(map_lines '$1=="widget" && $3=="QToolBarExtension"')" ] || fail "the tool bar ($bar px) does not show all its buttons"
  click_window_middle 'Ordune|GuiFlow'
  press_key alt+e
  press_key l
  # Without a template database the editor says so and offers a file dialog.
  wait_for "the template database message" '$1=="window" && $2=="Mosvane"'
  click_button '^Mosvane$' OK
  wait_for "the database file dialog" '$1=="button" && $3=="Cancel" && $2 !~ /GuiFlow/'
  click_button . Cancel
  # The editor is up while the controller ends the run.
  wait_for "the layout editor" '$1=="window" && $2 ~ / - Mosvane Display Layout Editor - /'
  snapshot ' - Mosvane Display Layout Editor - ' ordune-editor-open
  # A new display layout's font, not installed here, is still named.
  wait_for "the font row" '$1=="cell" && $2 ~ / - Mosvane Display Layout Editor - / && $3=="ModeGrid" && $4==19 && $5==0'
  [ -n "$(map_lines '$1=="cell" && $2 ~ / - Mosvane Display Layout Editor - / && $3=="ModeGrid" && $4==19 && $5==1 && $11 != "" {print $11}')" ] ||
    fail "the Font Name row is empty"
  check_geometry ' - Mosvane Display Layout Editor - ' "the display layout editor"
  end_run
  wait_program
  [ "$LAST_STATUS" = 0 ] || fail "the controller reported status $LAST_STATUS (the display did not end cleanly)"
  grep -q "signal" "$WORK/program.log" && fail "the display ended by a signal"
  return 0
}

# Ordune whose controller stops (SIGSTOP, as under a debugger) while it
# holds the lock of the fix buffer that the display is about to read: the
# user closes the window from the File menu, and the display ends by
# itself within the runs' end alarm (10 s), not held by the lock.
flow_ordune_stopped_controller() {
  local controller=$BUILD/online/tests/controller/kve_test_controller
  write_ordune_scenario "$WORK/scenario.json" 0
  /usr/bin/python3 - "$WORK/scenario.json" <<'PY'
import json, struct, sys
scenario = json.load(open(sys.argv[1]))
fix = bytearray(100)
fix[0:16] = struct.pack("<8H", 2026, 12, 5, 18, 1, 30, 0, 0)
fix[16:20] = struct.pack("<i", 1042)
scenario["settings_items"][4]["hex"] = b"FIXGEN\0".hex().upper()
scenario["buffers"] = [{"name": "FIXGEN", "blocks": [
    {"id": 1, "record_size": 100, "capacity": 1, "records": [fix.hex().upper()]},
    {"id": 64, "record_size": 28, "capacity": 1}]}]
# The display acknowledges a command before it handles it: the fix update
# after the lock finds the lock taken. No exit: the controller stops.
scenario["commands"] = scenario["commands"][:2] + [{"lock": "FIXGEN"}, {"code": 11, "delay_ms": 300}]
scenario["stopped_after_commands"] = True
json.dump(scenario, open(sys.argv[1], "w"))
PY
  start_program "$controller" "$WORK/scenario.json"
  wait_for "Ordune's window" '$1=="window" && $2 ~ /Ordune|GuiFlow/'
  wait_until "the controller did not stop" '[ "$(ps -o stat= -p "$PROGRAM_PID" | cut -c1)" = T ]'
  local display
  display=$(sed -n 's/^controller stopped; child process \([0-9]*\)$/\1/p' "$WORK/program.log")
  [ -n "$display" ] || fail "the controller named no display process"
  click_window_middle 'Ordune|GuiFlow'
  press_key alt+f
  press_key x
  # Ended: gone, or a zombie its stopped parent has not collected.
  local waited=0
  until [ ! -e "/proc/$display" ] || [ "$(awk '{print $3}' "/proc/$display/stat" 2>/dev/null)" = Z ]; do
    sleep 0.1
    waited=$((waited + 1))
    if [ $waited -ge 100 ]; then
      kill -CONT "$PROGRAM_PID"
      fail "the display did not end within 10 s of the user's close"
    fi
  done
  echo "the display ended $((waited * 100)) ms after the user's close"
  kill -CONT "$PROGRAM_PID"
  wait_program
  grep -q "child ended with 0" "$WORK/program.log" || fail "the display did not end with status 0"
  return 0
}

# DrvKelbrin's run under the test controller with one output, a Driver
# layout of the General items in <WORK>/Driver.xml; the controller ends the
# run after <exit delay ms>, counted once the flow has called end_run. The
# datagrams go to <port> of 127.0.0.1 (by default the discard port); with a
# <received file>, a fix update (intervals 12.5 s and 25.0 m) goes every half
# second after the settings until that file holds a line (a receiver's copy
# of a datagram).
write_kelbrin_scenario() { # <exit delay ms> [<port> <received file>]
  rm -f "$WORK/end-run"
  # One output: a Driver layout of the General items.
  write_general_layout "$WORK/Driver.xml"
  sed -i 's/Header Mode="Export"/Header Mode="Driver"/; s/<Export\/>//' "$WORK/Driver.xml"
  /usr/bin/python3 - "$WORK/scenario.json" "$BUILD/Drivers/Output/DrvKelbrin/app/drvkelbrin" "$WORK/Driver.xml" "$1" \
    "$WORK/end-run" "${2:-9}" "${3:-}" <<'PY'
import json, struct, sys
# The exit waits for the flow's "done" in the end file (an alarm of ten minutes).
end_wait = lambda path: [{"until": {"file": path, "text": "done", "timeout_ms": 600000}}] if path else []
names = "GUI_"
fix = bytearray(100)
fix[0:16] = struct.pack("<8H", 2026, 12, 5, 18, 1, 30, 0, 0)
fix[16:20] = struct.pack("<i", 1042)
fix[48:64] = struct.pack("<dd", 12.5, 25.0)
fix[64:68] = struct.pack("<i", 1)  # normal
# The driver takes its outputs some time after the settings: the fix update
# goes again until its datagram has come.
fix_until = lambda path: [{"code": 11, "writes": [{"buffer": names + "FIXGEN", "block": 1, "item": 1, "hex": fix.hex().upper()}],
                           "until": {"file": path, "text": "\n", "count": 1, "repeat_ms": 500, "timeout_ms": 120000}}] if path else []
record = bytearray(776)
record[8:12] = bytes([127, 0, 0, 1])
record[24:28] = struct.pack("<i", int(sys.argv[6]))
record[40:44] = struct.pack("<f", 3600.0)  # no time-based output
blocks = []
for block in range(2, 39):
    size = item = 4
    if block in (6, 7, 11, 14): size = item = 260
    if block == 2: size = item = len(record)
    if block == 32: size = item = 28
    blocks.append({"id": block, "size": size, "item_size": item})
text = lambda t: t.encode().hex().upper()
scenario = {
    "child": [sys.argv[2], "--names", names, sys.argv[3]],
    "link": 1,
    "settings_blocks": blocks,
    "settings_items": [{"block": 2, "hex": bytes(record).hex().upper()},
                       {"block": 6, "hex": text("POSFILTER")}, {"block": 7, "hex": text("ADJUSTMENT")},
                       {"block": 11, "hex": text("FIXGEN")}, {"block": 14, "hex": text("LINE_OFFSET")}],
    "buffers": [{"name": names + "FIXGEN", "blocks": [{"id": 1, "record_size": 100, "capacity": 1},
                                                      {"id": 64, "record_size": 28, "capacity": 1}]},
                {"name": names + "POSFILTER", "blocks": []}, {"name": names + "ADJUSTMENT", "blocks": []},
                {"name": names + "LINE_OFFSET", "blocks": []}],
    # The controller ends the run once the flow is done with the window.
    "commands": [{"code": 0}, {"code": 4}] + fix_until(sys.argv[7]) + end_wait(sys.argv[5]) +
                [{"code": 7, "delay_ms": int(sys.argv[4])}],
}
json.dump(scenario, open(sys.argv[1], "w"))
PY
}

# DrvKelbrin under the test controller with one output: a click in its
# output grid, then View... opens the output message wizard, whose grid is
# clicked too, and Cancel closes it; the run ends cleanly.
flow_kelbrin_wizard() {
  local controller=$BUILD/online/tests/controller/kve_test_controller
  write_kelbrin_scenario 300
  start_program "$controller" "$WORK/scenario.json"
  wait_for "the driver's output" '$1=="cell" && $2 ~ /Kelbrin/ && $3=="OutputGrid" && $4==1'
  click_cell Kelbrin OutputGrid 1 2
  expect_no_grab
  # While the driver runs its outputs are viewed, not edited.
  click_button Kelbrin '&View...'
  wait_for "the output message wizard" '$1=="window" && $2 ~ /Output Message Wizard/'
  wait_for "the wizard's grid" '$1=="cell" && $2 ~ /Output Message Wizard/'
  local line x y w h
  line=$(map_lines '$1=="cell" && $2 ~ /Output Message Wizard/ && $4==0 && $5==1' | head -n 1)
  IFS=$'\t' read -r _ _ _ _ _ x y w h _ <<<"$line"
  click_at $((x + w / 2)) $((y + h / 2))
  expect_no_grab
  snapshot 'Output Message Wizard' kelbrin-wizard
  check_geometry 'Output Message Wizard' "the output message wizard"
  # The page's title reads on one line.
  local title
  title=$(map_lines '$1=="label" && $2 ~ /Output Message Wizard/ && $3 ~ /^Output Message Wizard - / && $9 > $6 {print $3 " needs " $9 " px in " $6}')
  [ -z "$title" ] || fail "the wizard's title wraps: $title"
  click_button 'Output Message Wizard' Cancel
  wait_gone "the output message wizard" '$1=="window" && $2 ~ /Output Message Wizard/'
  snapshot Kelbrin kelbrin-window
  check_geometry Kelbrin "DrvKelbrin's window"
  end_run
  wait_program
  [ "$LAST_STATUS" = 0 ] || fail "the controller reported status $LAST_STATUS"
}

# DrvKelbrin on a 1024x768 screen with a placement stored on a larger
# one (1600x900 from 600,500, reaching past the screen's right and bottom
# edges): a first run writes the driver's store, the placement is put
# into it, and the second run's window opens wholly inside the screen.
prepare_kelbrin_small_screen() {
  XVFB_SCREEN=1024x768x24
}
flow_kelbrin_small_screen() {
  local controller=$BUILD/online/tests/controller/kve_test_controller
  write_kelbrin_scenario 300
  start_program "$controller" "$WORK/scenario.json"
  wait_for "the driver's output" '$1=="cell" && $2 ~ /Kelbrin/ && $3=="OutputGrid" && $4==1'
  end_run
  TIMEOUT=60 wait_program
  [ "$LAST_STATUS" = 0 ] || fail "the first run's controller reported status $LAST_STATUS"
  /usr/bin/python3 - "$KVE_CONFIG_HOME/settings.sqlite" <<'PY' || fail "no placement of DrvKelbrin in its store"
import sqlite3, struct, sys
db = sqlite3.connect(sys.argv[1])
rows = db.execute("SELECT root, key, data FROM registry_values WHERE name = 'Window' AND key LIKE '%Kelbrin%'").fetchall()
if len(rows) != 1:
    sys.exit("no single placement of DrvKelbrin in the store: %r" % [(r[0], r[1]) for r in rows])
root, key, data = rows[0]
# The normal rectangle (left, top, right, bottom) at byte 28 of the placement.
data = bytearray(data)
data[8:12] = struct.pack("<i", 1)
data[28:44] = struct.pack("<4i", 600, 500, 600 + 1600, 500 + 900)
db.execute("UPDATE registry_values SET data = ? WHERE root = ? AND key = ? AND name = 'Window'", (bytes(data), root, key))
db.commit()
PY
  write_kelbrin_scenario 300
  start_program "$controller" "$WORK/scenario.json"
  wait_for "the driver's output again" '$1=="cell" && $2 ~ /Kelbrin/ && $3=="OutputGrid" && $4==1'
  # (the window's place settles once the X server has mapped it)
  wait_for "the driver's window mapped" '$1=="window" && $2 ~ /Kelbrin/ && $5 > 0'
  snapshot_screen kelbrin-small-screen
  snapshot Kelbrin kelbrin-small-screen-window
  local x y w h
  read -r x y w h <<<"$(map_lines '$1=="window" && $2 ~ /Kelbrin/ {print $3, $4, $5, $6}' | tail -n 1)"
  echo "DrvKelbrin's window: $x,$y ${w}x$h"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
    fail "DrvKelbrin's window lies at $x,$y ${w}x$h on a 1024x768 screen"
  [ "$w" -gt 900 ] || fail "DrvKelbrin's window lost its stored width: ${w}x$h"
  check_geometry Kelbrin "DrvKelbrin's window on a small screen"
  end_run
  TIMEOUT=60 wait_program
  [ "$LAST_STATUS" = 0 ] || fail "the controller reported status $LAST_STATUS"
}

# DrvKelbrin's output settings through the grid of the output message
# wizard: the interface unlocked in General Settings (layouts named on the
# command line lock it), the output edited, the prefix cell of the
# properties grid clicked and typed into, Finish; the layout file gets the
# new prefix and the driver's grid shows the output again.
flow_kelbrin_settings() {
  local controller=$BUILD/online/tests/controller/kve_test_controller
  write_kelbrin_scenario 300
  start_program "$controller" "$WORK/scenario.json"
  wait_for "the driver's output" '$1=="cell" && $2 ~ /Kelbrin/ && $3=="OutputGrid" && $4==1'
  click_button Kelbrin '&Settings...'
  wait_for "the general settings" '$1=="button" && $2=="General Settings" && $3=="Lock User Interface" && $9==1'
  snapshot '^General Settings$' kelbrin-general-settings
  check_geometry '^General Settings$' "the general settings"
  click_button '^General Settings$' 'Lock User Interface'
  wait_for "the interface unlocked" '$1=="button" && $2=="General Settings" && $3=="Lock User Interface" && $9==0'
  click_button '^General Settings$' OK
  wait_gone "the general settings" '$1=="window" && $2=="General Settings"'

  click_cell Kelbrin OutputGrid 1 2
  expect_no_grab
  click_button Kelbrin '&Edit...'
  wait_for "the output properties" '$1=="cell" && $2 ~ /Output Message Wizard/ && $4==7 && $5==0'
  # The prefix's value cell: a click gives it the focus, typing edits it
  # and Return ends the edit.
  local properties
  properties=$(map_lines '$1=="grid" && $2 ~ /Output Message Wizard/ {print $3}' | tail -n 1)
  click_cell 'Output Message Wizard' "$properties" 7 1
  expect_no_grab
  # (an NMEA lead: its first character also names the page-up key)
  xdotool type --delay 30 '$GUI,'
  sleep 0.3
  snapshot 'Output Message Wizard' kelbrin-settings-editing
  press_key Return
  wait_for "the typed prefix in the grid" '$1=="cell" && $2 ~ /Output Message Wizard/ && $4==7 && $5==1 && $11 ~ /GUI/'
  expect_no_grab
  snapshot 'Output Message Wizard' kelbrin-settings-edited
  click_button 'Output Message Wizard' '&Finish'
  wait_gone "the output message wizard" '$1=="window" && $2 ~ /Output Message Wizard/'
  grep -qF 'Prefix="$GUI,"' "$WORK/Driver.xml" || fail "the layout's header has not the new prefix: $(grep '<Output' "$WORK/Driver.xml")"
  wait_for "the output in the driver's grid" '$1=="cell" && $2 ~ /Kelbrin/ && $3=="OutputGrid" && $4==1'
  snapshot Kelbrin kelbrin-settings-window
  end_run
  TIMEOUT=60 wait_program
  [ "$LAST_STATUS" = 0 ] || fail "the controller reported status $LAST_STATUS"
}

# DrvKelbrin's Add...: the output message wizard's first page, the list of
# the output layouts, shows every column and its title whole.
flow_kelbrin_add() {
  local controller=$BUILD/online/tests/controller/kve_test_controller
  write_kelbrin_scenario 300
  # The output layouts' folder: the layout the driver runs and one of a
  # long name.
  local folder=$KVE_COMMON_HOME/Documents/KVE/TOVRa/Drivers/Definitions/Output
  mkdir -p "$folder"
  cp "$WORK/Driver.xml" "$folder/General.xml"
  sed 's/Layout Name="General"/Layout Name="Vessel position, heading and speed for the bridge display"/' \
    "$WORK/Driver.xml" >"$folder/BridgePositionHeadingAndSpeed.xml"
  start_program "$controller" "$WORK/scenario.json"
  wait_for "the driver's output" '$1=="cell" && $2 ~ /Kelbrin/ && $3=="OutputGrid" && $4==1'
  click_button Kelbrin '&Settings...'
  wait_for "the general settings" '$1=="button" && $2=="General Settings" && $3=="Lock User Interface" && $9==1'
  click_button '^General Settings$' 'Lock User Interface'
  wait_for "the interface unlocked" '$1=="button" && $2=="General Settings" && $3=="Lock User Interface" && $9==0'
  click_button '^General Settings$' OK
  wait_gone "the general settings" '$1=="window" && $2=="General Settings"'
  click_button Kelbrin '&Add...'
  wait_for "the layout list" '$1=="cell" && $2 ~ /Output Message Wizard/ && $4==1'
  sleep 0.5
  snapshot 'Output Message Wizard' kelbrin-add-layouts
  check_geometry 'Output Message Wizard' "the wizard's layout list"
  expect_columns_shown 'Output Message Wizard' "the wizard's layout list"
  # The first row has the focus cell the list took as the wizard opened:
  # one click chooses it. The properties page is as wide.
  click_cell 'Output Message Wizard' 0 1 1
  expect_no_grab
  wait_for "the long layout selected" '$1=="cell" && $2 ~ /Output Message Wizard/ && $4==1 && $5==1 && $10==1'
  click_button 'Output Message Wizard' '&Next >'
  wait_for "the output properties" '$1=="cell" && $2 ~ /Output Message Wizard/ && $4==7 && $5==0'
  sleep 0.5
  snapshot 'Output Message Wizard' kelbrin-add-properties
  check_geometry 'Output Message Wizard' "the wizard's properties page"
  click_button 'Output Message Wizard' Cancel
  wait_gone "the output message wizard" '$1=="window" && $2 ~ /Output Message Wizard/'
  # Remove asks first; No keeps the output.
  click_cell Kelbrin OutputGrid 1 1
  click_button Kelbrin '&Remove...'
  wait_for "the remove question" '$1=="button" && $2 ~ /Kelbrin/ && $3=="&No"'
  sleep 0.5
  snapshot Kelbrin kelbrin-remove-question
  check_geometry Kelbrin "the remove question"
  click_button Kelbrin '&No'
  wait_gone "the remove question" '$1=="button" && $2 ~ /Kelbrin/ && $3=="&No"'
  sleep 0.5
  [ -n "$(map_lines '$1=="cell" && $3=="OutputGrid" && $4==1')" ] || fail "No removed the output"
  end_run
  TIMEOUT=60 wait_program
  [ "$LAST_STATUS" = 0 ] || fail "the controller reported status $LAST_STATUS"
}

# DrvKelbrin's Add... with the output layouts in a folder named outside
# ASCII: the wizard lists a layout named with a letter of the layouts'
# character set (Brücke.xml) and one outside it (Łeba.xml) beside the
# driver's own, by their layout names, with no message; the one chosen
# becomes an output of the driver at Finish.
flow_kelbrin_wizard_non_ascii() {
  local controller=$BUILD/online/tests/controller/kve_test_controller
  local ue=$'\xc3\xbc' el=$'\xc5\x81'
  write_kelbrin_scenario 300
  export KVE_COMMON_HOME="$WORK/Gemeinsame Dateien K${ue}ste"
  local folder=$KVE_COMMON_HOME/Documents/KVE/TOVRa/Drivers/Definitions/Output
  mkdir -p "$folder"
  cp "$WORK/Driver.xml" "$folder/General.xml"
  # (the layout names in the files' own ISO-8859-1: "Brücke Ost")
  sed 's/Layout Name="General"/Layout Name="Br\xfccke Ost"/' "$WORK/Driver.xml" >"$folder/Br${ue}cke.xml"
  sed 's/Layout Name="General"/Layout Name="Leba Hafen"/' "$WORK/Driver.xml" >"$folder/${el}eba.xml"
  start_program "$controller" "$WORK/scenario.json"
  wait_for "the driver's output" '$1=="cell" && $2 ~ /Kelbrin/ && $3=="OutputGrid" && $4==1'
  click_button Kelbrin '&Settings...'
  wait_for "the general settings" '$1=="button" && $2=="General Settings" && $3=="Lock User Interface" && $9==1'
  click_button '^General Settings$' 'Lock User Interface'
  wait_for "the interface unlocked" '$1=="button" && $2=="General Settings" && $3=="Lock User Interface" && $9==0'
  click_button '^General Settings$' OK
  wait_gone "the general settings" '$1=="window" && $2=="General Settings"'
  click_button Kelbrin '&Add...'
  wait_for "the layout list" '$1=="cell" && $2 ~ /Output Message Wizard/ && $4==3 && $5==1'
  sleep 0.5
  snapshot 'Output Message Wizard' kelbrin-wizard-non-ascii
  local names row
  names=$(map_lines '$1=="cell" && $2 ~ /Output Message Wizard/ && $4>0 && $5==1 {print $11}' | LC_ALL=C sort | tr '\n' '|')
  [ "$names" = "Br${ue}cke Ost|General|Leba Hafen|" ] || fail "the wizard lists the layouts: $names"
  [ -z "$(map_lines '$1=="label" && $3 ~ /could not be read/')" ] ||
    fail "the list came with a message: $(map_lines '$1=="label" && $3 ~ /could not be read/')"
  row=$(map_lines '$1=="cell" && $2 ~ /Output Message Wizard/ && $4>0 && $5==1 && $11 ~ /^Br.*cke Ost$/ {print $4}' | head -n 1)
  [ -n "$(map_lines "\$1==\"cell\" && \$2 ~ /Output Message Wizard/ && \$4==$row && \$5==2 && \$11==\"Br${ue}cke.xml\"")" ] ||
    fail "the file name of Br${ue}cke.xml reads: $(map_lines "\$1==\"cell\" && \$4==$row && \$5==2 {print \$11}")"
  # (a letter the layouts' character set lacks: the name stays the disk's)
  local leba
  leba=$(map_lines '$1=="cell" && $2 ~ /Output Message Wizard/ && $4>0 && $5==1 && $11=="Leba Hafen" {print $4}' | head -n 1)
  [ -n "$(map_lines "\$1==\"cell\" && \$2 ~ /Output Message Wizard/ && \$4==$leba && \$5==2 && \$11==\"${el}eba.xml\"")" ] ||
    fail "the file name of ${el}eba.xml reads: $(map_lines "\$1==\"cell\" && \$4==$leba && \$5==2 {print \$11}")"
  click_cell 'Output Message Wizard' 0 "$row" 1
  expect_no_grab
  wait_for "Br${ue}cke chosen" "\$1==\"cell\" && \$2 ~ /Output Message Wizard/ && \$4==$row && \$5==1 && \$10==1"
  # (the side strip spells the chosen layout's names out by then)
  sleep 1
  snapshot 'Output Message Wizard' kelbrin-wizard-non-ascii-chosen
  click_button 'Output Message Wizard' '&Next >'
  wait_for "the output properties" '$1=="cell" && $2 ~ /Output Message Wizard/ && $4==7 && $5==0'
  snapshot 'Output Message Wizard' kelbrin-wizard-non-ascii-properties
  click_button 'Output Message Wizard' '&Finish'
  wait_gone "the output message wizard" '$1=="window" && $2 ~ /Output Message Wizard/'
  wait_for "the new output in the driver's grid" '$1=="cell" && $2 ~ /Kelbrin/ && $3=="OutputGrid" && $4==2'
  snapshot Kelbrin kelbrin-wizard-non-ascii-outputs
  end_run
  TIMEOUT=60 wait_program
  [ "$LAST_STATUS" = 0 ] || fail "the controller reported status $LAST_STATUS"
}

# The project of a settings file made the current project of this run's
# settings, as the survey console makes it.
register_project() { # <project settings file>
  /usr/bin/python3 - "$KVE_CONFIG_HOME/settings.sqlite" "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""
CREATE TABLE IF NOT EXISTS registry_keys(root TEXT NOT NULL, key TEXT NOT NULL COLLATE NOCASE, PRIMARY KEY(root, key));
CREATE TABLE IF NOT EXISTS registry_values(root TEXT NOT NULL, key TEXT NOT NULL COLLATE NOCASE,
  name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(root, key, name));
""")
for key in ("Software", "Software\\KVE"):
    db.execute("INSERT OR IGNORE INTO registry_keys VALUES('HKEY_CURRENT_USER', ?)", (key,))
# A string value: its bytes and the terminating zero.
db.execute("INSERT OR REPLACE INTO registry_values VALUES('HKEY_CURRENT_USER', 'Software\\KVE', 'ProjectSettingsFile 9', 1, ?)",
           (sys.argv[2].encode("utf-8", "surrogateescape") + b"\0",))
db.commit()
PY
}

# The demo's sample project, made the current project of this run's
# settings, its layouts in the project's Export layouts folder and its
# database in the user's database list, as a user who recorded it has them
# (the geoid its chart datum names in this run's shared folder).
make_sample_project() { # <project folder>
  local project=$1
  "$BUILD/programs/export/tarnik-sample" --register-geoid "$ROOT/layout/samples/SampleExport.xml" "$project" >"$WORK/sample.log" 2>&1 ||
    fail "tarnik-sample failed: $(cat "$WORK/sample.log")"
  mkdir -p "$project/Settings/Export"
  cp "$project"/Layouts/Sample{Beams,Export,Session,Survey,Track}.xml "$project/Settings/Export/"
  register_project "$project/Sample.kvp"
  mkdir -p "$KVE_DATA_HOME/KVE/Tovra"
  printf 'Batch\r\n%s\r\n' "$project/Database/Sample.db" >"$KVE_DATA_HOME/KVE/Tovra/Batch.txt"
}

WIZARD='^Tarnik - '

# The layout page of Tarnik's wizard on the sample project: the database
# chosen on the first page, Next.
start_wizard_on_layouts() { # <project folder>
  make_sample_project "$1"
  start_program "$BUILD/programs/export/tarnik"
  wait_for "the database list" '$1=="cell" && $2 ~ /Data Selection/ && $3=="1011" && $4==1'
  click_cell 'Data Selection' 1011 1 1
  expect_no_grab
  click_button "$WIZARD" '&Next >'
  wait_for "the layout list" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3'
}

# Edit... on the layout page's selected layout: the editor it opens.
edit_selected_layout() {
  click_button 'Layout Selection' 'Edit...'
  # Without a template database the editor would say so first.
  local waited=0
  until [ -n "$(map_lines "\$1==\"window\" && \$2 ~ /$EDITOR_TITLE/")" ]; do
    if [ -n "$(map_lines '$1=="button" && $2=="Mosvane" && $3=="OK"')" ]; then
      snapshot '^Mosvane$' wizard-editor-template-message
      click_button '^Mosvane$' OK
      click_button '^Open$' Cancel
    fi
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the wizard ended while waiting for the editor"
    sleep 0.2
    waited=$((waited + 1))
    [ $waited -lt $((TIMEOUT * 5)) ] || fail "Edit... opened no editor"
  done
}

# The layout page's Export File cell typed into without a click on the
# cell being edited: the first character ('#', whose code is also the End
# key's) opens the editor and is the name's first; Return and Next store
# the name in the layout's file.
flow_tarnik_wizard_typed() {
  local project=$WORK/project
  start_wizard_on_layouts "$project"
  click_cell 'Layout Selection' 1012 3 2
  expect_no_grab
  wait_for "layout 3 selected" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3 && $5==2 && $10==1'
  wait_for "the Export File cell" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1013" && $4==1 && $5==1'
  # A wider sheet: the grids' last columns take the room.
  xdotool windowsize "$(xdotool search --onlyvisible --name 'Layout Selection' | tail -n 1)" 900 600
  wait_for "the wider sheet" '$1=="window" && $2 ~ /Layout Selection/ && $5==900'
  sleep 0.5
  snapshot 'Layout Selection' wizard-wide
  check_geometry 'Layout Selection' "the wide layout page"
  local grid gx gw cx cw
  for grid in 1012 1013; do
    read -r gx gw <<<"$(map_lines "\$1==\"grid\" && \$2 ~ /Layout Selection/ && \$3==\"$grid\" {print \$8, \$10}")"
    read -r cx cw <<<"$(map_lines "\$1==\"cell\" && \$2 ~ /Layout Selection/ && \$3==\"$grid\" && \$4==0 {print \$6, \$8}" | sort -n | tail -n 1)"
    [ $((cx + cw)) -ge $((gx + gw - 30)) ] ||
      fail "grid $grid is $gw px wide, its columns end at $((cx + cw - gx)) px"
  done
  local line x y w h
  line=$(map_lines '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1013" && $4==1 && $5==1' | head -n 1)
  IFS=$'\t' read -r _ _ _ _ _ x y w h _ <<<"$line"
  # (left of the cell's browse button)
  click_at $((x + w / 3)) $((y + h / 2))
  expect_no_grab
  xdotool type --delay 30 '#S_typed.txt'
  sleep 0.3
  snapshot 'Layout Selection' wizard-typed-name
  press_key Return
  wait_for "the typed name in the grid" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1013" && $4==1 && $5==1 && $11 ~ /S_typed/'
  click_button "$WIZARD" '&Next >'
  wait_for "the summary" '$1=="window" && $2 ~ /Summary/'
  rm -f "$project"/Export/*
  click_button Summary Finish
  finish_wizard_run
  [ -s "$project/Export/Sample_typed.txt" ] || fail "the export wrote $(ls "$project/Export" | tr '\n' ' '), no Sample_typed.txt"
  grep -lqF 'Filename="#S_typed.txt"' "$project"/Settings/Export/*.xml ||
    fail "no layout saved the typed name: $(grep -ho 'Filename="[^"]*"' "$project"/Settings/Export/*.xml | tr '\n' ' ')"
}

# A layout's check box changed, then another layout saved into the folder
# (as the editor saves: written beside, renamed in): the page lists the
# folder again and the changed box stays as the user left it.
flow_tarnik_wizard_recheck() {
  local project=$WORK/project
  start_wizard_on_layouts "$project"
  local name before
  name=$(map_lines '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==1 && $5==2 {print $11}' | sed "s/^ *//; s/ *$//")
  before=$(map_lines '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==1 && $5==1 {print $12}')
  click_check 'Layout Selection' 1012 1 1
  expect_no_grab
  wait_for "the box of \"$name\" changed" "\$1==\"cell\" && \$2 ~ /Layout Selection/ && \$3==\"1012\" && \$4==1 && \$5==1 && \$12!=$before"
  sed 's/<Layout Name="[^"]*"/<Layout Name="Added"/' "$project/Settings/Export/SampleTrack.xml" >"$WORK/Added.xml"
  mv "$WORK/Added.xml" "$project/Settings/Export/Added.xml"
  wait_for "the folder read again" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $5==2 && $11 ~ /^ *Added *$/'
  sleep 0.5
  snapshot 'Layout Selection' wizard-recheck
  local row after
  row=$(map_lines "\$1==\"cell\" && \$2 ~ /Layout Selection/ && \$3==\"1012\" && \$5==2 && \$11 ~ /^ *$name *\$/ {print \$4}" | head -n 1)
  after=$(map_lines "\$1==\"cell\" && \$2 ~ /Layout Selection/ && \$3==\"1012\" && \$4==$row && \$5==1 {print \$12}")
  [ "$after" != "$before" ] || fail "the box of \"$name\" came back to $before when the folder was read again"
  kill -TERM "$PROGRAM_PID"
  wait_program
}

# The control holding the focus, as "<class>@<x>,<y>".
focus_stop() { map_lines '$1=="focus" {print $3 "@" $4 "," $5}'; }

# The layout page from the keyboard: Tab visits every control once and
# reaches the layout list with a focus cell shown; Down Down moves it and
# chooses the third layout; Space toggles its check box.
flow_tarnik_wizard_keys() {
  local project=$WORK/project
  start_wizard_on_layouts "$project"
  local stops="" stop i waited
  stop=$(focus_stop)
  for i in $(seq 1 16); do
    press_key Tab
    # A loaded machine shows the new focus later than the key's pause: the
    # focus is read once it moved, or after 10 s as it stands (a Tab that
    # left it where it was fails below).
    waited=0
    while [ "$(focus_stop)" = "$stop" ] && [ $waited -lt 100 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    stop=$(focus_stop)
    stops="$stops $stop"
    [ -n "$(map_lines '$1=="grid" && $3=="1012" && $7==1')" ] && break
  done
  [ -n "$(map_lines '$1=="grid" && $3=="1012" && $7==1')" ] || fail "Tab never reached the layout list:$stops"
  # (no stop twice on the way)
  [ "$(tr ' ' '\n' <<<"$stops" | sed '/^$/d' | sort | uniq -d)" = "" ] || fail "Tab came back to a control:$stops"
  echo "Tab stops:$stops"
  wait_for "a focus cell in the layout list" '$1=="grid" && $3=="1012" && $5>0'
  check_geometry 'Layout Selection' "the layout list with the keyboard"
  snapshot 'Layout Selection' wizard-keys-focus
  local row
  row=$(map_lines '$1=="grid" && $3=="1012" {print $5}')
  press_key Down
  press_key Down
  wait_for "the focus two rows down" "\$1==\"grid\" && \$3==\"1012\" && \$5==$((row + 2))"
  wait_for "layout $((row + 2)) chosen" "\$1==\"cell\" && \$3==\"1012\" && \$4==$((row + 2)) && \$5==2 && \$10==1"
  local before
  before=$(map_lines "\$1==\"cell\" && \$3==\"1012\" && \$4==$((row + 2)) && \$5==1 {print \$12}")
  # The focus cell's column: Space acts on the check box column only.
  while [ "$(map_lines '$1=="grid" && $3=="1012" {print $6}')" -gt 1 ]; do press_key Left; done
  press_key space
  wait_for "the box toggled by Space" "\$1==\"cell\" && \$3==\"1012\" && \$4==$((row + 2)) && \$5==1 && \$12!=$before"
  snapshot 'Layout Selection' wizard-keys-space
  kill -TERM "$PROGRAM_PID"
  wait_program
}

# Tarnik's wizard opens the layout editor on the third layout (Edit...);
# the second item is removed, the question answered No and then Yes; OK
# saves; Edit... again shows the layout as saved.
flow_tarnik_wizard_edit() {
  local project=$WORK/project
  start_wizard_on_layouts "$project"
  click_cell 'Layout Selection' 1012 3 2
  expect_no_grab
  wait_for "layout 3 selected" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3 && $5==2 && $10==1'
  wait_for "Edit... enabled" '$1=="button" && $2 ~ /Layout Selection/ && $3=="Edit..." && $8==1'
  snapshot 'Layout Selection' wizard-edit-layout
  edit_selected_layout
  snapshot "$EDITOR_TITLE" wizard-editor-opened
  check_geometry "$EDITOR_TITLE" "the editor's overview"
  # Tarnik names no item: the editor opens on the overview; the items are
  # on the Layout page of the shortcut bar.
  click_area "$EDITOR_TITLE" ShortcutBar '^Layout'
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"FinalLayoutGrid\" && \$4==2"
  sleep 0.5
  local count layout
  count=$(cell_texts "$EDITOR_TITLE" FinalLayoutGrid 1 | wc -l)
  layout=$(map_lines "\$1==\"window\" && \$2 ~ /$EDITOR_TITLE/ {print \$2}" | sed "s/$EDITOR_TITLE.*//" | head -n 1)
  layout=$(find "$project/Settings/Export" -name "$(basename "$layout")" | head -n 1)
  [ -f "$layout" ] || fail "the edited layout's file is not in the Export layouts"
  cp "$layout" "$layout.before"
  # The second row, an item of its own (rows of sub-items follow theirs).
  local removed
  removed=$(map_lines "\$1==\"cell\" && \$3==\"FinalLayoutGrid\" && \$4==2 && \$5==1 {print \$11}" | head -n 1)
  grep -q "<Item Id=\"$removed\"" "$layout" || fail "row 2 ($removed) is not an item of $layout"

  click_cell "$EDITOR_TITLE" FinalLayoutGrid 2 1
  expect_no_grab
  click_button "$EDITOR_TITLE" '&Remove'
  wait_for "the remove question" '$1=="button" && $2=="Mosvane" && $3=="&No"'
  snapshot '^Mosvane$' wizard-edit-remove-question
  click_button '^Mosvane$' '&No'
  wait_gone "the remove question" '$1=="window" && $2=="Mosvane"'
  [ "$(cell_texts "$EDITOR_TITLE" FinalLayoutGrid 1 | wc -l)" -eq "$count" ] || fail "No removed the item"
  click_button "$EDITOR_TITLE" '&Remove'
  click_button '^Mosvane$' '&Yes'
  wait_gone "the remove question" '$1=="window" && $2=="Mosvane"'
  wait_until "Yes kept the item" '[ "$(cell_texts "$EDITOR_TITLE" FinalLayoutGrid 1 | wc -l)" -eq $((count - 1)) ]'
  snapshot "$EDITOR_TITLE" wizard-editor-after-remove
  ok_and_save "$layout"
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the wizard ended with the editor"
  # The file lost that item and nothing else.
  local expected
  expected=$(grep -o '<Item Id="[^"]*"' "$layout.before" | grep -vx "<Item Id=\"$removed\"" | sed 's/<Item Id="//; s/"$//' | tr '\n' ' ')
  [ "$(items_in_file "$layout")" = "$expected" ] || fail "saved items: $(items_in_file "$layout"), not $expected"

  # Reopened from the wizard: the saved items.
  wait_for "the wizard again" '$1=="button" && $2 ~ /Layout Selection/ && $3=="Edit..." && $8==1'
  edit_selected_layout
  click_area "$EDITOR_TITLE" ShortcutBar '^Layout'
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"FinalLayoutGrid\" && \$4==$((count - 1))"
  sleep 0.5
  [ -z "$(map_lines "\$1==\"cell\" && \$3==\"FinalLayoutGrid\" && \$4==$count")" ] || fail "the reopened layout has $count items"
  snapshot "$EDITOR_TITLE" wizard-editor-reopened
  click_button "$EDITOR_TITLE" Cancel
  wait_gone "the editor" "\$1==\"window\" && \$2 ~ /$EDITOR_TITLE/"
  [ "$(items_in_file "$layout")" = "$expected" ] || fail "Cancel changed the layout"
  # The wizard ends on a signal as on Close.
  kill -TERM "$PROGRAM_PID"
  wait_program
}

# open_window_menu <window title regex> <entry regex>: the entry of the
# menu a right click on the window's frame below its pages opens.
open_window_menu() {
  local line x y w h
  line=$(map_lines "\$1==\"window\" && \$2 ~ /$1/" | head -n 1)
  IFS=$'\t' read -r _ _ x y w h <<<"$line"
  xdotool mousemove --sync $((x + 12)) $((y + h - 6))
  xdotool click 3
  wait_for "the window menu's \"$2\"" "\$1==\"action\" && \$3 ~ /$2/"
  read -r x y w h <<<"$(map_lines "\$1==\"action\" && \$3 ~ /$2/ {print \$4, \$5, \$6, \$7}" | head -n 1)"
  click_at $((x + w / 2)) $((y + h / 2))
}

# The wizard's own dialogs from its window menu, each looked at whole:
# Settings and About.
flow_tarnik_wizard_dialogs() {
  local project=$WORK/project
  make_sample_project "$project"
  start_program "$BUILD/programs/export/tarnik"
  wait_for "the database list" '$1=="cell" && $2 ~ /Data Selection/ && $3=="1011" && $4==1'
  open_window_menu 'Data Selection' '^Settings'
  wait_for "the settings" '$1=="window" && $2=="Settings"'
  sleep 0.5
  snapshot '^Settings$' wizard-settings
  check_geometry '^Settings$' "the wizard's settings"
  expect_fields_whole '^Settings$' "the wizard's settings"
  click_button '^Settings$' Cancel
  wait_gone "the settings" '$1=="window" && $2=="Settings"'
  open_window_menu 'Data Selection' 'About'
  wait_for "the about box" '$1=="window" && $2 ~ /About/'
  sleep 0.5
  snapshot 'About' wizard-about
  check_geometry 'About' "the about box"
  expect_version_line About
  click_button 'About' OK
  wait_gone "the about box" '$1=="window" && $2 ~ /About/'
  kill -TERM "$PROGRAM_PID"
  wait_program
}

# The end of the wizard's export: Close, not repeated; the wizard ends.
finish_wizard_run() {
  wait_for "the end of the export" '$1=="button" && $3=="Close" && $8==1'
  # At "Finished" the files are complete and named on disk, while the
  # wizard still waits (a kill or a lost X session then loses nothing).
  rm -rf "$WORK/at-finished"
  cp -a "$project/Export" "$WORK/at-finished"
  snapshot . wizard-finished
  # The end state's check boxes would open a file browser or viewer.
  local box
  for box in "Open folder with explorer" "View the results"; do
    if [ -n "$(map_lines "\$1==\"button\" && \$3==\"$box\" && \$9==1")" ]; then click_button . "$box"; fi
  done
  click_button . Close
  wait_for "the repeat question" '$1=="button" && $2=="Tarnik" && $3=="&No"'
  snapshot '^Tarnik$' wizard-repeat-question
  click_button '^Tarnik$' '&No'
  wait_program 0
  # The list is the window's; a long run's lines are not the program's
  # output as well.
  ! grep -q '^Finished' "$WORK/program.log" || fail "the wizard wrote its progress list to standard output"
}

# Tarnik's wizard from start to a finished export: the database chosen,
# the third layout chosen and the only one checked for output, Next to the
# summary, Finish; the export writes the layout's file.
flow_tarnik_wizard_export() {
  local project=$WORK/project
  make_sample_project "$project"
  start_program "$BUILD/programs/export/tarnik"
  wait_for "the database list" '$1=="cell" && $2 ~ /Data Selection/ && $3=="1011" && $4==1'
  click_cell 'Data Selection' 1011 1 1
  expect_no_grab
  snapshot 'Data Selection' wizard-database
  check_geometry 'Data Selection' "the wizard's Data Selection page"
  # A first start: the sheet is as wide as the lists' columns need.
  expect_columns_shown 'Data Selection' "the wizard's first Data Selection page"
  click_button "$WIZARD" '&Next >'

  wait_for "the layout list" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3'
  # Only the chosen layout is written: the others' output check boxes off,
  # the chosen one's on. (A layout saved meanwhile makes the page list the
  # folder again, which can bring back a box just changed: the boxes are
  # looked at again until they hold.)
  local round row checked wrong
  for round in 1 2 3 4; do
    wrong=0
    for row in $(map_lines '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4>0 && $5==1 {print $4}'); do
      checked=$(map_lines "\$1==\"cell\" && \$2 ~ /Layout Selection/ && \$3==\"1012\" && \$4==$row && \$5==1 {print \$12}")
      if { [ "$row" = 3 ] && [ "$checked" = 0 ]; } || { [ "$row" != 3 ] && [ "$checked" = 1 ]; }; then
        wrong=$((wrong + 1))
        click_check 'Layout Selection' 1012 "$row" 1
        expect_no_grab
      fi
    done
    [ "$wrong" = 0 ] && break
    sleep 1
  done
  wait_for "layout 3 checked" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3 && $5==1 && $12==1'
  [ -z "$(map_lines '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4!=3 && $5==1 && $12==1')" ] ||
    fail "another layout stayed checked"
  click_cell 'Layout Selection' 1012 3 2
  expect_no_grab
  wait_for "layout 3 selected" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3 && $5==2 && $10==1'
  local chosen
  chosen=$(map_lines '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3 && $5==2 {print $11}' | sed "s/^ *//; s/ *$//")
  snapshot 'Layout Selection' wizard-layout
  check_geometry 'Layout Selection' "the wizard's Layout Selection page"
  expect_columns_shown 'Layout Selection' "the wizard's first Layout Selection page"
  click_button "$WIZARD" '&Next >'

  wait_for "the summary" '$1=="window" && $2 ~ /Summary/'
  snapshot Summary wizard-summary
  check_geometry 'Summary' "the wizard's Summary page"
  rm -f "$project"/Export/*
  click_button Summary Finish
  finish_wizard_run
  [ -n "$(find "$project/Export" -type f -size +0)" ] || fail "the export of layout \"$chosen\" wrote no file"
  # The wizard's files are those the command line writes from the layouts
  # left enabled (the wizard keeps the check boxes in the layout files).
  mv "$project/Export" "$WORK/wizard-export"
  mkdir "$project/Export"
  local layout enabled=0
  for layout in "$project"/Settings/Export/*.xml; do
    grep -q '<Output Enabled="1"' "$layout" || continue
    enabled=$((enabled + 1))
    "$BUILD/programs/export/tarnik" "$layout" "$project/Database/Sample.db" >>"$WORK/command-line.log" 2>&1 ||
      fail "the command-line export of $layout failed: $(cat "$WORK/command-line.log")"
  done
  [ "$enabled" = 1 ] || fail "$enabled layouts enabled for output after the wizard, not 1"
  diff -r "$project/Export" "$WORK/wizard-export" >"$WORK/export.diff" ||
    fail "the wizard's export of \"$chosen\" differs from the command line's: $(head -n 20 "$WORK/export.diff")"
  diff -r "$project/Export" "$WORK/at-finished" >"$WORK/at-finished.diff" ||
    fail "at \"Finished\" the files on disk were not the export's: $(head -n 20 "$WORK/at-finished.diff")"
  echo "layout \"$chosen\" wrote: $(ls "$WORK/wizard-export")"
}


# An OGP file with its creation date and time (fields 6 and 7 of its "OGP,"
# header record, the run's clock) blanked.
mask_ogp_creation() { # <file>
  sed -E 's/^(OGP,OGP P[12],[^,]*,[^,]*,[^,]*),[^,]*,[^,]*,/\1,-,-,/' "$1"
}

# Tarnik's OGP P1/11 wizard (tarnik P111) from start to a finished export,
# every page left as it opens: the run writes the P1/11 file into the
# project's Export folder, byte for byte what the command line writes from
# the layout the wizard made (creation time aside), and nothing into the
# wizard's own layout folder.
flow_tarnik_wizard_ogp() {
  local project=$WORK/project
  make_sample_project "$project"
  rm -f "$project"/Export/*
  start_program "$BUILD/programs/export/tarnik" P111
  wait_for "the database list" '$1=="cell" && $2 ~ /Data Selection/ && $3=="1011" && $4==1'
  click_cell 'Data Selection' 1011 1 1
  expect_no_grab
  snapshot 'Data Selection' wizard-ogp-database
  click_button "$WIZARD|Export OGP" '&Next >'
  wait_for "the node page" '$1=="window" && $2 ~ /Node Selection/'
  # The vessel's reference point (CRP) as the node whose positions are
  # written.
  click_check 'Node Selection' 1061 2 0
  expect_no_grab
  wait_for "the CRP chosen" '$1=="cell" && $2 ~ /Node Selection/ && $3=="1061" && $4==2 && $5==0 && $12==1'
  snapshot 'Node Selection' wizard-ogp-nodes
  click_button "Export OGP" '&Next >'
  wait_for "the layout page" '$1=="window" && $2 ~ /Layout Properties/'
  snapshot 'Layout Properties' wizard-ogp-layout
  # A CRS file named with a degree sign, chosen in the file dialog: the
  # layout stores it in its own character set and the row finds it.
  local crs="$WORK/CRS Tiefe°.txt"
  echo "CRS records" >"$crs"
  double_click_cell 'Layout Properties' 1013 4 1
  wait_for "the file dialog" '$1=="window" && $2=="Open"'
  wait_for "the dialog's file name field" '$1=="field" && $2=="Open"'
  sleep 0.5
  # xdotool types the degree sign through a key it maps for the moment: on a
  # loaded machine the dialog can read that key before the mapping and drop
  # the sign, so the name is typed again (a user would) until it shows whole.
  local tries=0 waited
  while :; do
    press_key ctrl+a
    xdotool type --delay 20 "$crs"
    waited=0
    while [ -z "$(map_lines '$1=="field" && $2=="Open" && $3 ~ /CRS Tiefe°.txt$/')" ] && [ $waited -lt 50 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    tries=$((tries + 1))
    [ -z "$(map_lines '$1=="field" && $2=="Open" && $3 ~ /CRS Tiefe°.txt$/')" ] && [ $tries -lt 4 ] || break
  done
  wait_for "the typed file" '$1=="field" && $2=="Open" && $3 ~ /CRS Tiefe°.txt$/'
  snapshot '^Open$' wizard-ogp-crs-dialog
  press_key Return
  wait_gone "the file dialog" '$1=="window" && $2=="Open"'
  wait_for "the CRS file in its row" '$1=="cell" && $2 ~ /Layout Properties/ && $3=="1013" && $4==4 && $5==1 && $11 ~ /CRS Tiefe°.txt$/'
  snapshot 'Layout Properties' wizard-ogp-crs-file
  click_button "Export OGP" '&Next >'
  wait_for "the summary" '$1=="window" && $2 ~ /Summary/'
  snapshot Summary wizard-ogp-summary
  click_button Summary Finish
  finish_wizard_run
  local written
  written=$(find "$project/Export" -type f -name '*.p111' -size +0)
  [ -n "$written" ] || fail "the OGP wizard wrote no P1/11 file into the project's Export folder: $(ls -R "$project/Export" "$project/Settings/Export")"
  [ -z "$(find "$project/Settings/Export" -type f ! -name '*.xml')" ] ||
    fail "the OGP wizard wrote into its layout folder: $(find "$project/Settings/Export" -type f ! -name '*.xml')"
  mv "$project/Export" "$WORK/wizard-export"
  mkdir "$project/Export"
  local layout
  layout=$(find "$project/Settings/Export" -name '*p1.xml' | head -n 1)
  [ -n "$layout" ] || fail "the OGP wizard left no P1/11 layout in $project/Settings/Export"
  grep -qF "CRSFilename=\"$WORK/CRS Tiefe"$'\xb0'".txt\"" "$layout" ||
    fail "the layout holds the CRS file not in its own character set: $(grep -ao 'CRSFilename="[^"]*"' "$layout" | od -c | head)"
  "$BUILD/programs/export/tarnik" P111 "$layout" "$project/Database/Sample.db" >"$WORK/command-line.log" 2>&1 ||
    fail "the command-line export of $layout failed: $(cat "$WORK/command-line.log")"
  local file name
  [ "$(ls "$project/Export")" = "$(ls "$WORK/wizard-export")" ] ||
    fail "the wizard wrote $(ls "$WORK/wizard-export"), the command line $(ls "$project/Export")"
  for file in "$project"/Export/*; do
    name=$(basename "$file")
    cmp -s <(mask_ogp_creation "$file") <(mask_ogp_creation "$WORK/wizard-export/$name") ||
      fail "the wizard's $name differs from the command line's: $(diff <(mask_ogp_creation "$file") <(mask_ogp_creation "$WORK/wizard-export/$name") | head -n 10)"
    cmp -s <(mask_ogp_creation "$file") <(mask_ogp_creation "$WORK/at-finished/$name") ||
      fail "at \"Finished\" $name on disk was not the export's"
  done
  echo "the OGP wizard wrote: $(ls "$WORK/wizard-export")"
}

# A display layout of three time-triggered text items, each at its own
# row of column 2.
write_display_layout() { # <path>
  cat >"$1" <<'EOF2'
<?xml version="1.0" encoding="ISO-8859-1"?>
<tbl_Generic>
	<Created Date="2026-12-19" Tovra="9.0.0" Product="9.0.0.9.0.0" Database="" Project=""/>
	<Layout Name="Drag" Version="2026.12.19.1" Information="">
		<Header Mode="Display">
			<Output Enabled="1" Trigger="Time" Update="1"/>
			<Display ColorMode="S52" FontName="DejaVu Sans Mono" FontSize="16" AlignValues="0"/>
		</Header>
		<Items>
			<Item Id="Time" Order="1" uid="1" StrategyId="-1" Format="UD" FormatSpecifier="%H:%M:%S" Row="2" Column="2"/>
			<Item Id="Date" Order="2" uid="2" StrategyId="-1" Format="UD" FormatSpecifier="%Y-%m-%d" Row="4" Column="2"/>
			<Item Id="Counter" Order="3" uid="3" StrategyId="-1" Format="0" Row="6" Column="2"/>
		</Items>
	</Layout>
</tbl_Generic>
EOF2
}

# The display's stored output list names <layout> (the store Ordune wrote
# at the end of its first run: the list's entries go beside its count).
store_display_layout() { # <layout path>
  /usr/bin/python3 - "$KVE_CONFIG_HOME/settings.sqlite" "$1" <<'PY'
import sqlite3, struct, sys
db = sqlite3.connect(sys.argv[1])
rows = db.execute("SELECT root, key, type FROM registry_values WHERE name = 'Msg Count' AND key LIKE '%GuiFlow%'").fetchall()
if len(rows) != 1:
    sys.exit("no single output list of GuiFlow in the store: %r" % rows)
root, key, kind = rows[0]
db.execute("UPDATE registry_values SET data = ? WHERE root = ? AND key = ? AND name = 'Msg Count'",
           (struct.pack("<i", 1), root, key))
# A string value: its bytes and the terminating zero; quoted, a full path.
db.execute("INSERT OR REPLACE INTO registry_values VALUES(?, ?, 'Msg_00', 1, ?)",
           (root, key, ('"%s"' % sys.argv[2]).encode() + b"\0"))
# The window 640 x 400 (the placement's normal rectangle: left, top, right,
# bottom at byte 28 of the display settings block).
(block,) = db.execute("SELECT data FROM registry_values WHERE root = ? AND key = ? AND name = 'Display Registry Settings'",
                      (root, key)).fetchone()
block = bytearray(block)
block[28:44] = struct.pack("<4i", 0, 0, 640, 400)
db.execute("UPDATE registry_values SET data = ? WHERE root = ? AND key = ? AND name = 'Display Registry Settings'",
           (bytes(block), root, key))
db.commit()
PY
}

# display_item <index>: "x y w h" of the display item with that index.
display_item() {
  map_lines "\$1==\"area\" && \$3==\"Kve::COrduneView\" && \$4==\"$1\" {print \$5, \$6, \$7, \$8, \$9}" | head -n 1
}

# run_stored_display_layout <layout path> <exit delay ms>: the display
# layout written and, after a first run that writes the display's store,
# put into its list; then Ordune runs showing it until the controller ends
# the run (the delay after the flow's end_run).
run_stored_display_layout() { # <layout path> <exit delay ms> [item line]
  local controller=$BUILD/online/tests/controller/kve_test_controller
  write_display_layout "$1"
  if [ -n "${3:-}" ]; then
    sed -i "s#</Items>#\t$3\n\t\t</Items>#" "$1"
  fi
  write_ordune_scenario "$WORK/first.json" 1500
  start_program "$controller" "$WORK/first.json"
  wait_program 0
  store_display_layout "$1" || fail "the display's store was not written"
  write_ordune_scenario "$WORK/scenario.json" "$2" "$WORK/end-run"
  start_program "$controller" "$WORK/scenario.json"
  wait_for "the stored layout's items" '$1=="area" && $3=="Kve::COrduneView" && $4=="2"'
}

# Ordune with a layout from its store: an item dragged to another cell
# with the mouse, Reset Layout from the context menu of another item, and
# the layout file as Ordune saves it at the end of the run.
flow_ordune_drag() {
  local layout=$WORK/Drag.xml
  run_stored_display_layout "$layout" 300
  # The keyboard focus goes to the display (hover follows only there).
  local line x y w h
  line=$(map_lines '$1=="window" && $2 ~ /Ordune|GuiFlow|Drag/' | head -n 1)
  IFS=$'\t' read -r _ _ x y w h <<<"$line"
  xdotool mousemove --sync $((x + w - 5)) $((y + h - 5))
  xdotool windowfocus "$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')"
  sleep 0.3

  # The Date item (index 1) dragged down and right by several cells.
  local ix iy iw ih
  read -r ix iy iw ih _ <<<"$(display_item 1)"
  [ -n "$ih" ] || fail "no place of the Date item"
  local fromx=$((ix + 4)) fromy=$((iy + ih / 2))
  xdotool mousemove --sync $fromx $fromy
  sleep 0.3
  xdotool mousedown 1
  local step
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --sync $((fromx + step * 12)) $((fromy + step * ih / 2))
    sleep 0.05
  done
  sleep 0.2
  snapshot 'Drag|Ordune|GuiFlow' ordune-dragging
  # The tip window beside the cursor (a window of its own: the screen's
  # picture shows it) names the dragged item in lines that fit it, or is
  # hidden.
  snapshot_screen ordune-dragging-screen
  local tip
  tip=$(map_lines '$1=="window" && $2=="" {print $5}' | head -n 1)
  if [ -n "$tip" ]; then
    [ -n "$(map_lines '$1=="area" && $3=="Kve::CTipWindow" && $9 ~ /Date/')" ] ||
      fail "the tip window does not name the dragged item: $(map_lines '$1=="area" && $3=="Kve::CTipWindow"')"
    local widest
    widest=$(map_lines '$1=="area" && $3=="Kve::CTipWindow" {print $7}' | sort -n | tail -n 1)
    [ "$widest" -le "$tip" ] || fail "a tip line is $widest px wide in a $tip px window"
  fi
  xdotool mouseup 1
  sleep 0.5
  expect_no_grab
  local moved
  wait_until "the drag left the Date item where it was" \
    'moved=$(map_lines '"'"'$1=="area" && $3=="Kve::COrduneView" && $4=="1" {print $9}'"'"'); [ -n "$moved" ] && [[ "$moved" != *"row 4 column 2" ]]'
  echo "dragged: $moved"

  # The context menu of the Counter item: Reset Layout.
  read -r ix iy iw ih _ <<<"$(display_item 2)"
  xdotool mousemove --sync $((ix + 4)) $((iy + ih / 2))
  sleep 0.3
  xdotool click 3
  wait_for "the context menu" '$1=="action" && $3=="Reset Layout"'
  snapshot_screen ordune-context-menu
  # (a menu has no title: its fields are taken by number)
  local entry
  entry=$(map_lines '$1=="action" && $3=="Reset Layout" && $8==1 {print $4, $5, $6, $7}' | head -n 1)
  [ -n "$entry" ] || fail "Reset Layout is not enabled in the context menu"
  read -r x y w h <<<"$entry"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2))
  sleep 0.2
  xdotool click 1
  wait_gone "the context menu" '$1=="action"'
  wait_for "the items reset" '$1=="area" && $3=="Kve::COrduneView" && $4=="2" && $9 ~ /row 0 column 0$/'
  snapshot 'Drag|Ordune|GuiFlow' ordune-after-reset

  # Dragged once more after the reset, then the run ends: the layout file
  # keeps what the mouse did.
  read -r ix iy iw ih _ <<<"$(display_item 0)"
  fromx=$((ix + 4)) fromy=$((iy + ih / 2))
  xdotool mousemove --sync $fromx $fromy
  sleep 0.3
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((fromx + step * 10)) $((fromy + step * ih))
    sleep 0.05
  done
  xdotool mouseup 1
  wait_until "the second drag left the Time item where it was" \
    'moved=$(map_lines '"'"'$1=="area" && $3=="Kve::COrduneView" && $4=="0" {print $9}'"'"'); [ -n "$moved" ] && [[ "$moved" != *"row 0 column 0" ]]'
  end_run
  # Where the display shows the item last before the run ends (on a loaded
  # machine the map may show the drag half done just after it).
  local shown waited=0
  while kill -0 "$PROGRAM_PID" 2>/dev/null && [ $waited -lt $((TIMEOUT * 10)) ]; do
    shown=$(map_lines '$1=="area" && $3=="Kve::COrduneView" && $4=="0" {print $9}')
    [ -z "$shown" ] || moved=$shown
    sleep 0.1
    waited=$((waited + 1))
  done
  wait_program 0
  local row column
  row=$(sed 's/.* row \([0-9]*\) column.*/\1/' <<<"$moved")
  column=$(sed 's/.* column \([0-9]*\)$/\1/' <<<"$moved")
  grep -q 'Id="Time"[^>]* Row="'"$row"'" Column="'"$column"'"' "$layout" ||
    fail "the saved layout does not have the Time item at row $row, column $column: $(grep '<Item' "$layout")"
  grep '<Item Id="Date"' "$layout" | grep -q 'Row=' && fail "the reset Date item kept a row: $(grep '<Item' "$layout")"
  grep '<Item Id="Counter"' "$layout" | grep -q 'Row=' && fail "the reset Counter item kept a row"
  echo "saved: $(grep '<Item' "$layout" | tr -s '\t' ' ')"
}

# An Export layout with a position system of four sub-items, as the sample
# project has it, and a comment item in normal text.
write_position_layout() { # <path>
  sed 's#</Items>#\t<Item Id="General Comment" Order="7" uid="9" StrategyId="-1" Format="Normal" FormatSpecifier="KV"/>\n\t\t</Items>#' \
    "$ROOT/layout/samples/SampleExport.xml" >"$1"
}

# The item pages in a narrow editor: the property grids' values ("Survey
# Datum (...)", "Normal Text") are shown whole, the grid scrolls instead of
# cutting them, and the last column takes the room that is left.
flow_editor_item_pages() {
  local layout=$WORK/Position.xml
  write_position_layout "$layout"
  start_editor "$layout"
  local editor
  editor=$(xdotool search --onlyvisible --name "$EDITOR_TITLE" | tail -n 1)
  xdotool windowsize "$editor" 760 560
  wait_for "the narrow editor" "\$1==\"window\" && \$2 ~ /$EDITOR_TITLE/ && \$5 <= 800"
  click_area "$EDITOR_TITLE" ShortcutBar '^RAW DATA'
  click_area "$EDITOR_TITLE" ShortcutBar '^Positioning'
  click_cell "$EDITOR_TITLE" SubItemsGrid 1 1
  wait_for "the datum row" '$1=="cell" && $3=="SubPropertiesGrid" && $11 ~ /^Survey Datum/'
  sleep 0.5
  snapshot "$EDITOR_TITLE" editor-sub-item-page
  check_geometry "$EDITOR_TITLE" "the sub-item page"
  click_area "$EDITOR_TITLE" ShortcutBar '^GENERAL DATA'
  click_area "$EDITOR_TITLE" ShortcutBar '^General'
  wait_for "the comment item" '$1=="cell" && $3=="ItemsGrid" && $5==1 && $11 ~ /Comment/'
  local comment
  comment=$(map_lines '$1=="cell" && $3=="ItemsGrid" && $5==1 && $11 ~ /Comment/ {print $4}' | head -n 1)
  [ -n "$comment" ] || fail "no Comment row in the items grid"
  click_cell "$EDITOR_TITLE" ItemsGrid "$comment" 1
  wait_for "the text format row" '$1=="cell" && $3=="PropertiesGrid" && $11=="Normal Text"'
  sleep 0.5
  snapshot "$EDITOR_TITLE" editor-item-page
  check_geometry "$EDITOR_TITLE" "the item page"
  local gx gw cx cw
  read -r gx gw <<<"$(map_lines '$1=="grid" && $3=="PropertiesGrid" {print $8, $10}')"
  read -r cx cw <<<"$(map_lines '$1=="cell" && $3=="PropertiesGrid" && $5==1 {print $6, $8}' | head -n 1)"
  [ $((cx + cw)) -ge $((gx + gw - 30)) ] || fail "the properties grid is $gw px wide, its columns end at $((cx + cw - gx)) px"
  click_button "$EDITOR_TITLE" Cancel
  wait_program 0
}

# click_action <action text>: waits for a shown menu's entry and clicks it.
click_action() {
  local condition="\$1==\"action\" && \$3==\"$1\" && \$8==1"
  wait_for "the menu entry \"$1\"" "$condition"
  local x y w h
  read -r x y w h <<<"$(map_lines "$condition {print \$4, \$5, \$6, \$7}" | tail -n 1)"
  click_at $((x + w / 2)) $((y + h / 2))
}

# double_click_cell <window title regex> <grid name> <row> <col>.
double_click_cell() {
  local condition="\$1==\"cell\" && \$2 ~ /$1/ && \$3==\"$2\" && \$4==$3 && \$5==$4 && \$9 > 0"
  wait_for "cell ($3, $4) of $2 in \"$1\"" "$condition"
  local x y w h
  IFS=$'\t' read -r _ _ _ _ _ x y w h _ <<<"$(map_lines "$condition" | head -n 1)"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
  sleep 0.2
}

# expect_version_line <window title regex>: an about box names the
# program's version and build, neither left empty.
expect_version_line() {
  local line
  line=$(map_lines "\$1==\"label\" && \$2 ~ /$1/ && \$3 ~ /^Version / {print \$3}" | head -n 1)
  [[ "$line" =~ ^Version\ [0-9][0-9.]*\ \(Build\ [0-9][0-9.]*\) ]] || fail "the about box says \"$line\""
}

# look_at_dialog <window title regex> <picture> [closing button]: the
# dialog as it first opens, pictured and checked by geometry, then closed
# (Cancel unless another button is named).
look_at_dialog() {
  wait_for "the dialog \"$1\"" "\$1==\"window\" && \$2 ~ /$1/"
  sleep 0.5
  snapshot "$1" "$2"
  check_geometry "$1" "the dialog $2"
  expect_fields_whole "$1" "the dialog $2"
  expect_columns_shown "$1" "the dialog $2"
  expect_no_sideways_scrolling "$1" "the dialog $2"
  click_button "$1" "${3:-Cancel}"
  wait_gone "the dialog $2" "\$1==\"window\" && \$2 ~ /$1/"
}

# The editor's generator dialogs (File, Generate Layout) and its format
# specifier sheets, each as it opens at a first start.
flow_editor_dialogs() {
  local layout=$WORK/General.xml
  write_general_layout "$layout"
  # The counter in a number format of the user's.
  sed -i 's/Id="Counter" \(.*\) Format="0"/Id="Counter" \1 Format="UD" FormatSpecifier="%06.1f"/' "$layout"
  grep -q 'FormatSpecifier="%06.1f"' "$layout" || fail "no number format in the layout"
  start_editor "$layout"
  local generator
  for generator in 'Google Earth KML...:^KML Generator$:generate-kml' 'Visual Works...:^Visual Works$:generate-visual-works'; do
    IFS=: read -r entry title picture <<<"$generator"
    open_file_menu "$EDITOR_TITLE"
    click_action 'Generate Layout'
    click_action "$entry"
    look_at_dialog "$title" "$picture"
  done
  # (the menu bar's third menu)
  local bar="\$1==\"widget\" && \$2 ~ /$EDITOR_TITLE/ && \$3==\"QMenuBar\""
  local x y w h
  IFS=$'\t' read -r _ _ _ x y w h <<<"$(map_lines "$bar" | head -n 1)"
  click_at $((x + 15)) $((y + h / 2))
  press_key Right
  press_key Right
  click_action '&About Mosvane Layout Editor...'
  wait_for "the about box" '$1=="window" && $2 ~ /About/'
  expect_version_line About
  look_at_dialog About editor-about OK
  local sheet='^User Defined Format Specifiers$'
  # The export file name's sheet, from the layout's general page.
  click_area "$EDITOR_TITLE" ShortcutBar '^OVERVIEW'
  click_cell "$EDITOR_TITLE" ModeGrid 1 1
  look_at_dialog "$sheet" sheet-file-name
  # The items' sheets: a time's format, a number's format, operators and
  # translation, opened by a double click on the property's value.
  click_area "$EDITOR_TITLE" ShortcutBar '^GENERAL DATA'
  click_area "$EDITOR_TITLE" ShortcutBar '^General'
  local item row label picture
  for item in 'Time:User Defined:time-format' 'Counter:User Defined:number-format' \
              'Counter:Translation:translation'; do
    IFS=: read -r name label picture <<<"$item"
    wait_for "the $name item" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$5==1 && \$11==\"$name\""
    row=$(map_lines "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$5==1 && \$11==\"$name\" {print \$4}" | head -n 1)
    click_cell "$EDITOR_TITLE" ItemsGrid "$row" 1
    local shown="\$1==\"cell\" && \$3==\"PropertiesGrid\" && \$5==0 && \$9 > 0 && \$11==\"$label:\""
    wait_for "the row $label of $name" "$shown"
    row=$(map_lines "$shown {print \$4}" | head -n 1)
    double_click_cell "$EDITOR_TITLE" PropertiesGrid "$row" 1
    look_at_dialog "$sheet" "sheet-$picture"
  done
  click_button "$EDITOR_TITLE" Cancel
  wait_program 0
}

# Ordune's own dialogs, each opened from its menu as a first start shows
# it: the display node, the display properties, the refresh rate, the
# transparency and the about box.
flow_ordune_dialogs() {
  local layout=$WORK/Dialogs.xml
  # A background image item besides the texts: its own dialog.
  convert -size 120x60 gradient:navy-skyblue "$WORK/chart.png"
  run_stored_display_layout "$layout" 300 \
    "<Item Id=\"Background\" Order=\"4\" uid=\"4\" StrategyId=\"-1\" Format=\"\" Type=\"0\" Filename=\"$WORK/chart.png\" Row=\"9\" Column=\"2\"/>"
  local line x y w h dialog
  line=$(map_lines '$1=="window" && $2 ~ /Ordune|GuiFlow|Dialogs/' | head -n 1)
  IFS=$'\t' read -r _ _ x y w h <<<"$line"
  # (the window's own entries are in the View menu)
  for dialog in 'alt+e:Display &Node...:^Options$:ordune-display-node' \
                'alt+e:Display &Properties...:^Display Properties$:ordune-display-properties' \
                'alt+v:&Refresh Rate...:^Display Refresh Rate$:ordune-refresh-rate' \
                'alt+v:Transparenc&y...:^Display Transparency$:ordune-transparency:Cancel' \
                'alt+h:&About Ordune...:About:ordune-about:OK'; do
    IFS=: read -r menu entry title picture button <<<"$dialog"
    click_at $((x + w - 5)) $((y + h - 5))
    press_key "$menu"
    click_action "$entry"
    if [ "$picture" = ordune-about ]; then
      wait_for "the about box" '$1=="window" && $2 ~ /About/'
      expect_version_line About
    fi
    look_at_dialog "$title" "$picture" "$button"
  done
  # The image item's double click: its brightness and contrast.
  wait_for "the image item" '$1=="area" && $3=="Kve::COrduneView" && $4=="3"'
  local ix iy iw ih
  read -r ix iy iw ih _ <<<"$(display_item 3)"
  xdotool mousemove --sync $((ix + iw / 2)) $((iy + ih / 2))
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  look_at_dialog '^Background Image Property$' ordune-image-property
  end_run
  TIMEOUT=90 wait_program
  [ "$LAST_STATUS" = 0 ] || fail "the controller reported status $LAST_STATUS"
}

# list_opened_within <seconds>: whether a cell's list has opened and holds
# the keyboard within that time: a loaded machine opens it later than any
# fixed pause, and keys typed before it has opened do not reach it.
list_opened_within() {
  local waited=0
  until [ -n "$(map_lines '$1=="focus" && $3=="QComboBoxListView"')" ]; do
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended while waiting for a cell's list"
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt $(($1 * 10)) ] || return 1
  done
}

# open_cell_list <window title regex> <grid name> <row>: a click on the
# row's current list cell opens its list. On a loaded machine the click
# that was to make the cell current may be handled late, with the next
# one as its double click, and nothing opens: the cell is clicked again
# until its list has opened.
open_cell_list() {
  local tries=1
  until list_opened_within 10; do
    [ $tries -lt $((TIMEOUT / 10)) ] || fail "no the list of row $3 of $2"
    click_cell "$1" "$2" "$3" 1
    tries=$((tries + 1))
  done
}

# choose_in_cell <window title regex> <grid name> <row> <choice>: a click
# chooses a list cell, a second one opens its list, the choice's first
# characters typed pick it and Return takes it.
choose_in_cell() {
  click_cell "$1" "$2" "$3" 1
  sleep 0.3
  click_cell "$1" "$2" "$3" 1
  open_cell_list "$1" "$2" "$3"
  xdotool type --delay 30 "$4"
  press_key Return
  sleep 0.3
}

# shown_rows <grid name> <label>: the rows of a grid whose label cell
# shows, one a line.
shown_rows() {
  map_lines "\$1==\"cell\" && \$3==\"$1\" && \$5==0 && \$9 > 0 && \$11==\"$2\" {print \$4}" | sort -u
}

# wait_new_row <grid name> <label> <rows shown before>: prints the first
# row of that label shown now and not before; fails after the time-out.
wait_new_row() {
  local row waited=0
  until row=$(comm -13 <(echo "$3") <(shown_rows "$1" "$2") | head -n 1) && [ -n "$row" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt $((TIMEOUT * 10)) ] || return 1
  done
  echo "$row"
}

FORMAT_SHEET='^User Defined Format Specifiers$'

# open_hidden_sheet <title> <grid> <list label> <choice> <button label>:
# the value chosen in the list row shows a button row that was hidden,
# whose double click opens its sheet.
open_hidden_sheet() {
  local title=$1 grid=$2 before row
  wait_for "the row $3" "\$1==\"cell\" && \$3==\"$grid\" && \$5==0 && \$9 > 0 && \$11==\"$3\""
  before=$(shown_rows "$grid" "$5")
  choose_in_cell "$title" "$grid" "$(shown_rows "$grid" "$3" | head -n 1)" "$4"
  row=$(wait_new_row "$grid" "$5" "$before") || fail "no row $5 shown after choosing $4 in $3"
  double_click_cell "$title" "$grid" "$row" 1
  wait_for "the sheet after $5" "\$1==\"window\" && \$2 ~ /$FORMAT_SHEET/"
}

# open_defaults_mask <table> <list label> <user row's label> <picture>: on
# the defaults page, "User Defined" chosen in the list row's box shows a
# hidden row, whose "..." opens the mask sheet.
open_defaults_mask() {
  local before row x y w h
  before=$(shown_rows "$1" "$3")
  row=$(shown_rows "$1" "$2" | head -n 1)
  [ -n "$row" ] || fail "no row $2 on the defaults page"
  click_cell 'View Properties' "$1" "$row" 1
  open_cell_list 'View Properties' "$1" "$row"
  xdotool type --delay 30 'Us'
  press_key Return
  row=$(wait_new_row "$1" "$3" "$before") || fail "no row $3 shown after choosing User Defined in $2"
  # (the row's "..." stands at its right end, once the page has laid out
  # the row it shows)
  sleep 0.5
  IFS=$'\t' read -r _ _ _ _ _ x y w h _ <<<"$(map_lines "\$1==\"cell\" && \$3==\"$1\" && \$4==$row && \$5==1" | head -n 1)"
  expect_rows_shown 'View Properties' "$1" "the defaults page after choosing User Defined in $2"
  click_at $((x + w - 8)) $((y + h / 2))
  look_at_dialog "$FORMAT_SHEET" "$4"
}

DRIVER_TITLE=' - Mosvane Driver Layout Editor - '
DISPLAY_TITLE=' - Mosvane Display Layout Editor - '

# The editor's sheets whose rows show only once a value is chosen, each
# reached by choosing it: a Driver layout's advanced delimiter, events,
# a latitude's user format and a number's operators; and the IMCA
# generator, offered for Driver layouts. (Two flows, so that each stays
# quick.)
flow_editor_sheets() {
  local layout=$WORK/Driver.xml
  write_position_layout "$layout"
  sed -i 's/Header Mode="Export"/Header Mode="Driver"/; s/<Export\/>//' "$layout"
  start_editor "$layout" 1 "$DRIVER_TITLE"
  open_file_menu "$DRIVER_TITLE"
  click_action 'Generate Layout'
  click_action 'IMCA Message...'
  look_at_dialog '^Inter-Vessel Survey Data' generate-imca
  click_area "$DRIVER_TITLE" ShortcutBar '^OVERVIEW'
  open_hidden_sheet "$DRIVER_TITLE" ModeGrid 'Field Delimiter:' '[A' 'Advanced Delimiter:'
  look_at_dialog "$FORMAT_SHEET" sheet-delimiter
  open_hidden_sheet "$DRIVER_TITLE" ModeGrid 'Output Mode:' 'Ev' 'Events:'
  look_at_dialog "$FORMAT_SHEET" sheet-events
  click_area "$DRIVER_TITLE" ShortcutBar '^RAW DATA'
  click_area "$DRIVER_TITLE" ShortcutBar '^Positioning'
  click_cell "$DRIVER_TITLE" SubItemsGrid 1 1
  open_hidden_sheet "$DRIVER_TITLE" SubPropertiesGrid 'Geo Format:' 'Us' 'User Defined:'
  # The user format's degree sign (one byte in the layout) shows as one.
  local mask
  mask=$(map_lines "\$1==\"field\" && \$2 ~ /$FORMAT_SHEET/ && \$3 ~ /^#ddd/ {print \$3}" | head -n 1)
  [[ "$mask" == "#ddd°#0m"* ]] || fail "the latitude's format shows as \"$mask\""
  look_at_dialog "$FORMAT_SHEET" sheet-geo-format
  click_cell "$DRIVER_TITLE" SubItemsGrid 3 1
  open_hidden_sheet "$DRIVER_TITLE" SubPropertiesGrid 'Operator:' 'Add' 'Operator Value:'
  look_at_dialog "$FORMAT_SHEET" sheet-operators
  click_button "$DRIVER_TITLE" Cancel
  click_button '^Mosvane Driver Layout Editor$' '&No'
  wait_program 0
}

# The same for a display layout: the counter's font and view of the
# user's, and the defaults page's text and geographic masks.
flow_editor_display_sheets() {
  local layout=$WORK/Display.xml
  write_display_layout "$layout"
  start_editor "$layout" 2 "$DISPLAY_TITLE"
  click_area "$DISPLAY_TITLE" ShortcutBar '^GENERAL DATA'
  click_area "$DISPLAY_TITLE" ShortcutBar '^General'
  wait_for "the Counter item" '$1=="cell" && $3=="ItemsGrid" && $5==1 && $11=="Counter"'
  click_cell "$DISPLAY_TITLE" ItemsGrid "$(map_lines '$1=="cell" && $3=="ItemsGrid" && $5==1 && $11=="Counter" {print $4}' | head -n 1)" 1
  open_hidden_sheet "$DISPLAY_TITLE" PropertiesGrid 'More:' 'Us' 'User Defined:'
  expect_rows_shown "$FORMAT_SHEET" 1023 "the font sheet"
  look_at_dialog "$FORMAT_SHEET" sheet-font
  open_hidden_sheet "$DISPLAY_TITLE" PropertiesGrid 'Display:' 'Us' 'User Defined:'
  look_at_dialog "$FORMAT_SHEET" sheet-view
  # The defaults page's text and geographic masks.
  open_view_properties "$DISPLAY_TITLE"
  click_properties_tab 5
  wait_for "the defaults page" '$1=="widget" && $2=="View Properties" && $3=="CPropGenDefaults"'
  open_defaults_mask 1047 'Text Format:' 'User Defined:' defaults-text-mask
  open_defaults_mask 1047 'Geo Format:' 'User Defined:' defaults-geo-mask
  snapshot 'View Properties' defaults-user-rows
  check_geometry 'View Properties' "the defaults page with its user rows"
  click_button 'View Properties' Cancel
  wait_gone "the properties" '$1=="window" && $2=="View Properties"'
  click_button "$DISPLAY_TITLE" Cancel
  click_button '^Mosvane Display Layout Editor$' '&No'
  wait_program 0
}

# A user locale with a decimal comma and its own month names, built into
# the run's folder (the system's locales are left alone); in_comma_locale
# runs a program under it. Exits 77 (the test is skipped) when it cannot be
# built.
COMMA_LOCALE=de_DE.UTF-8
in_comma_locale() { # <program> <arguments...>
  "${COMMA_LOCALE_LAUNCHER[@]}" "$@"
}
need_x_and_comma_locale() {
  command -v Xvfb >/dev/null || { echo "skipped: Xvfb is missing (scripts/setup.sh installs it)"; exit 77; }
  use_comma_locale
}
use_comma_locale() {
  COMMA_LOCALE_LAUNCHER=(env -u LANGUAGE LOCPATH="$WORK/locale" LC_ALL=$COMMA_LOCALE)
  command -v localedef >/dev/null || { echo "skipped: localedef is missing (scripts/setup.sh installs locales)"; exit 77; }
  mkdir -p "$WORK/locale"
  localedef -i de_DE -f UTF-8 "$WORK/locale/$COMMA_LOCALE" >"$WORK/localedef.log" 2>&1 ||
    { echo "skipped: localedef could not build $COMMA_LOCALE: $(cat "$WORK/localedef.log")"; exit 77; }
  [ "$(in_comma_locale locale decimal_point 2>/dev/null)" = "," ] || { echo "skipped: $COMMA_LOCALE has no decimal comma here"; exit 77; }
}

# Under the user's comma locale the export with the progress window writes
# the same bytes as the command line's: numbers with a point, the C locale's
# month names, the layouts' fractional values read as written.
prepare_tarnik_window_locale() {
  need_x_and_comma_locale
}
flow_tarnik_window_locale() {
  local project=$WORK/project layout kind
  local layouts="SampleExport SampleTrack SampleSession SampleSurvey SampleBeams SampleNames"
  "$BUILD/programs/export/tarnik-sample" --register-geoid "$ROOT/layout/samples/SampleExport.xml" "$project" >"$WORK/sample.log" 2>&1 ||
    fail "tarnik-sample failed: $(cat "$WORK/sample.log")"
  # The sample's positions with the time as day and month names and the
  # locale's own date and time forms.
  sed 's/Filename="#S_%Y%m%d.txt"/Filename="#S_names.txt"/; s/FormatSpecifier="%Y-%m-%d %H:%M:%S.%ss"/FormatSpecifier="%a %A %d %b %B %Y %p %c %x %X"/' \
    "$project/Layouts/SampleExport.xml" >"$project/Layouts/SampleNames.xml"
  grep -q 'FormatSpecifier="%a %A' "$project/Layouts/SampleNames.xml" || fail "the sample layout's time item changed"
  for kind in plain window; do
    mkdir -p "$WORK/$kind" "$WORK/$kind-logs"
    for layout in $layouts; do
      local option=()
      [ "$kind" = window ] && option=(--window)
      in_comma_locale "$BUILD/programs/export/tarnik" "${option[@]}" "$project/Layouts/$layout.xml" "$project/Database/Sample.db" \
        >"$WORK/$kind-logs/$layout.log" 2>&1 || fail "tarnik ${option[*]} $layout failed: $(cat "$WORK/$kind-logs/$layout.log")"
    done
    find "$project/Export" -maxdepth 1 -type f -exec mv -t "$WORK/$kind/" {} +
  done
  local plainFiles windowFiles file
  plainFiles=$(ls "$WORK/plain")
  windowFiles=$(ls "$WORK/window")
  [ -n "$plainFiles" ] || fail "the command line wrote no file"
  [ "$plainFiles" = "$windowFiles" ] || fail "the window wrote other files: $windowFiles (the command line: $plainFiles)"
  # (a survey line's name, and so a file's, may hold spaces)
  while IFS= read -r file; do
    cmp "$WORK/plain/$file" "$WORK/window/$file" >"$WORK/cmp.log" 2>&1 ||
      fail "$file differs under $COMMA_LOCALE: $(cat "$WORK/cmp.log"); first lines: $(diff "$WORK/plain/$file" "$WORK/window/$file" | head -n 4)"
  done <<<"$plainFiles"
  ! grep -h "not a number" "$WORK"/window-logs/*.log || fail "the window read a layout's value wrongly"
}

# The editor, under the user's comma locale, saves a layout's fractional
# values as they were written (it reads and writes them with the C
# library's number functions).
prepare_editor_locale() {
  need_x_and_comma_locale
}
flow_editor_locale() {
  local layout=$WORK/General.xml
  write_general_layout "$layout"
  sed -i 's/UpdateRate="1.00"/UpdateRate="0.50"/' "$layout"
  grep -q 'UpdateRate="0.50"' "$layout" || fail "the layout's update rate was not set"
  PROGRAM_LAUNCHER=("${COMMA_LOCALE_LAUNCHER[@]}")
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"
  snapshot "$EDITOR_TITLE" editor-comma-locale
  # A change, so that OK writes the layout.
  click_cell "$EDITOR_TITLE" ItemsGrid 2 1
  expect_no_grab
  click_button "$EDITOR_TITLE" '&Remove'
  click_button '^Mosvane$' '&Yes'
  wait_gone "the remove question" '$1=="window" && $2=="Mosvane"'
  wait_until "the item removed" '[ "$(cell_texts "$EDITOR_TITLE" ItemsGrid 1 | wc -l)" -eq 2 ]'
  ok_and_save "$layout"
  wait_program 0
  grep -qx 1 "$WORK/program.log" || fail "the editor call did not end with 1 (OK)"
  [ "$(items_in_file "$layout")" = "Time Counter " ] || fail "saved items: $(items_in_file "$layout")"
  grep -q '<Output [^>]*UpdateRate="0.50"' "$layout" ||
    fail "the saved update rate: $(grep -o 'UpdateRate="[^"]*"' "$layout")"
}

# Ordune under the user's comma locale: the refresh rate dialog shows its
# number with a point (Qt's), so it must take one back, "0.5" as a half.
prepare_ordune_locale() {
  need_x_and_comma_locale
}
open_refresh_rate() { # <display window x y w h>
  # (German menus under a German locale: Ansicht, Aktualisierungsrate)
  local tries=0
  # (the window may not take keys yet right after it is shown)
  until [ -n "$(map_lines '$1=="action" && $3=="&Aktualisierungsrate" && $8==1')" ]; do
    tries=$((tries + 1))
    [ $tries -le 5 ] || { snapshot_screen ordune-no-menu; fail "the Ansicht menu did not open"; }
    press_key Escape
    click_at $(($1 + $3 - 5)) $(($2 + $4 - 5))
    press_key alt+a
    sleep 0.5
  done
  click_action '&Aktualisierungsrate'
  wait_for "the refresh rate's field" '$1=="field" && $2 ~ /^Display Refresh Rate$/'
}
flow_ordune_locale() {
  PROGRAM_LAUNCHER=("${COMMA_LOCALE_LAUNCHER[@]}")
  run_stored_display_layout "$WORK/Locale.xml" 300
  local line x y w h fx fy fw fh
  line=$(map_lines '$1=="window" && $2 ~ /Ordune|GuiFlow|Drag/' | head -n 1)
  IFS=$'\t' read -r _ _ x y w h <<<"$line"
  open_refresh_rate "$x" "$y" "$w" "$h"
  read -r fx fy fw fh <<<"$(map_lines '$1=="field" && $2 ~ /^Display Refresh Rate$/ {print $4, $5, $6, $7}' | head -n 1)"
  click_at $((fx + fw / 2)) $((fy + fh / 2))
  press_key ctrl+a
  xdotool type --delay 20 "0.5"
  snapshot '^Display Refresh Rate$' ordune-refresh-rate-typed
  click_button '^Display Refresh Rate$' OK
  wait_until "the dialog closed or its warning" \
    '[ -z "$(map_lines '"'"'$1=="window" && $2 ~ /^Display Refresh Rate$/'"'"')" ] || [ -n "$(map_lines '"'"'$1=="label" && $3 ~ /Please enter/'"'"')" ]'
  [ -z "$(map_lines '$1=="label" && $3 ~ /Please enter/')" ] ||
    fail "the dialog refused 0.5: $(map_lines '$1=="label" && $3 ~ /Please enter/ {print $3}')"
  # Opened again, it shows the rate taken.
  open_refresh_rate "$x" "$y" "$w" "$h"
  local shown
  shown=$(map_lines '$1=="field" && $2 ~ /^Display Refresh Rate$/ {print $3}' | head -n 1)
  [ "$shown" = "0.5" ] || fail "the refresh rate shown after 0.5: \"$shown\""
  click_button '^Display Refresh Rate$' Cancel
  wait_gone "the refresh rate dialog" '$1=="window" && $2 ~ /^Display Refresh Rate$/'
  end_run
  wait_program 0
}

# DrvKelbrin with its window under the user's comma locale: the datagram of
# a fix-triggered output carries the fix's intervals with a point, as the
# peers that read it expect (the window's toolkit must not hand the user's
# number form to the datagrams' formatting).
prepare_kelbrin_locale() {
  need_x_and_comma_locale
}
flow_kelbrin_locale() {
  local controller=$BUILD/online/tests/controller/kve_test_controller
  # Debian's python3 receives on the loopback address; it ends on the end
  # marker, or after a minute without a datagram.
  /usr/bin/python3 "$ROOT/Drivers/Output/DrvKelbrin/tests/data/udp_receiver.py" 127.0.0.1 60 120 "$WORK/received.txt" \
    >"$WORK/udp.txt" 2>"$WORK/udp.log" &
  local receiver=$! port
  wait_until "the receiver's port" '[ -s "$WORK/udp.txt" ]'
  port=$(head -n 1 "$WORK/udp.txt")
  write_kelbrin_scenario 300 "$port" "$WORK/received.txt"
  sed -i 's/Trigger="Time"/Trigger="Fix"/; /Id="Time"/d; /Id="Date"/d' "$WORK/Driver.xml"
  sed -i 's|<Item Id="Counter" [^>]*>|<Item Id="Fix Time Interval" Order="1" uid="1" StrategyId="-1" Format="2"/><Item Id="Fix Distance Interval" Order="2" uid="2" StrategyId="-1" Format="3"/>|' \
    "$WORK/Driver.xml"
  grep -q 'Trigger="Fix"' "$WORK/Driver.xml" && grep -q 'Fix Distance Interval' "$WORK/Driver.xml" ||
    fail "the fix layout was not written: $(cat "$WORK/Driver.xml")"
  PROGRAM_LAUNCHER=("${COMMA_LOCALE_LAUNCHER[@]}")
  start_program "$controller" "$WORK/scenario.json"
  wait_for "the driver's output" '$1=="cell" && $2 ~ /Kelbrin/ && $3=="OutputGrid" && $4==1'
  TIMEOUT=120 wait_file "a datagram" "$WORK/received.txt"
  snapshot Kelbrin kelbrin-comma-locale
  end_run
  TIMEOUT=60 wait_program 0
  /usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_INET, socket.SOCK_DGRAM).sendto(b"KVE-RECEIVER-END", ("127.0.0.1", int(sys.argv[1])))' "$port"
  wait "$receiver" || true
  local first
  first=$(/usr/bin/python3 -c 'import sys; print(repr(bytes.fromhex(open(sys.argv[1]).readline().split()[1]).decode("latin-1")))' "$WORK/received.txt")
  [ "$first" = "'12.50,25.000\\r\\n'" ] || fail "the datagram under $COMMA_LOCALE: $first (expected '12.50,25.000\\r\\n')"
}

# type_into_cell <window title regex> <grid name> <row> <text> [column]:
# the value cell (column 1 unless another is given) typed into as a user
# does, the first character opening its editor (left of a button the cell
# may carry); Return ends the edit.
type_into_cell() {
  local condition="\$1==\"cell\" && \$2 ~ /$1/ && \$3==\"$2\" && \$4==$3 && \$5==${5:-1} && \$9 > 0"
  wait_for "cell ($3, ${5:-1}) of $2" "$condition"
  local x y w h
  IFS=$'\t' read -r _ _ _ _ _ x y w h _ <<<"$(map_lines "$condition" | head -n 1)"
  click_at $((x + w / 3)) $((y + h / 2))
  expect_no_grab
  # (a click on a text cell may open its editor at once, the old text in
  # it: the typed text replaces it)
  local waited=0
  while [ -z "$(map_lines '$1=="focus" && $3 ~ /Edit/')" ] && [ $waited -lt 20 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if [ -n "$(map_lines '$1=="focus" && $3 ~ /Edit/')" ]; then press_key ctrl+a; fi
  xdotool type --delay 40 "$4"
  sleep 0.3
  snapshot "$1" "typed-$2-$3"
  press_key Return
}

# row_labelled <grid name> <label regex>: the row whose label cell (column
# 0) reads so, shown (a hidden row has no height).
row_labelled() {
  map_lines "\$1==\"cell\" && \$3==\"$1\" && \$5==0 && \$9 > 0 && \$11 ~ /$2/ {print \$4}" | head -n 1
}

# The editor under the user's comma locale, typed into as there: the
# Counter's operator ADD "1,5" and the export rate "[User Defined]" "2,5"
# reach the layout as 1.5 and 2.50, and a text that is no number is
# refused with a word (the value stays).
prepare_editor_typed_comma() {
  need_x_and_comma_locale
}
flow_editor_typed_comma() {
  local layout=$WORK/General.xml row
  write_general_layout "$layout"
  sed -i 's/ Update="1" / Update="0" /; s|Format="0"/>|Format="0" Operator="ADD 1"/>|' "$layout"
  grep -q 'Operator="ADD 1"' "$layout" && grep -q ' Update="0" ' "$layout" || fail "the layout was not prepared: $(cat "$layout")"
  PROGRAM_LAUNCHER=("${COMMA_LOCALE_LAUNCHER[@]}")
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"
  click_cell "$EDITOR_TITLE" ItemsGrid 3 1
  wait_for "the operator value row" '$1=="cell" && $3=="PropertiesGrid" && $5==0 && $9 > 0 && $11 ~ /^Operator Value:/'
  row=$(row_labelled PropertiesGrid '^Operator Value:')
  # A click on the value opens the operators' sheet (a table whose third
  # column, Value, takes the number; the map lists its first column).
  click_cell "$EDITOR_TITLE" PropertiesGrid "$row" 1
  local sheet='^User Defined Format Specifiers$' x y w h
  wait_for "the operators sheet" "\$1==\"cell\" && \$2 ~ /$sheet/ && \$4==0 && \$5==1 && \$11==\"ADD\""
  sleep 0.5
  IFS=$'\t' read -r _ _ _ _ _ x y w h _ <<<"$(map_lines "\$1==\"cell\" && \$2 ~ /$sheet/ && \$4==0 && \$5==1" | head -n 1)"
  type_into_value() {
    xdotool mousemove --sync $((x + 2 * w + 17)) $((y + h / 2)) click --repeat 2 --delay 80 1
    sleep 0.5
    press_key ctrl+a
    xdotool type --delay 40 "$1"
    sleep 0.3
    snapshot "$sheet" "editor-operator-typed-$2"
    press_key Return
  }
  # A group separator is no decimal mark: refused, with a word.
  type_into_value '1.500,5' refused
  wait_for "the refusal" '$1=="label" && $3 ~ /Please enter a number/'
  snapshot_screen editor-number-refused
  press_key Return
  wait_gone "the refusal" '$1=="label" && $3 ~ /Please enter a number/'
  type_into_value '1,5' comma
  click_button "$sheet" OK
  wait_gone "the operators sheet" "\$1==\"window\" && \$2 ~ /$sheet/"
  wait_for "the operator shown as 1.5" "\$1==\"cell\" && \$3==\"PropertiesGrid\" && \$4==$row && \$5==1 && \$11 ~ /1\\.5/"
  click_area "$EDITOR_TITLE" ShortcutBar '^OVERVIEW'
  wait_for "the user defined rate row" '$1=="cell" && $3=="ModeGrid" && $5==0 && $9 > 0 && $11 ~ /^User Defined:/'
  row=$(row_labelled ModeGrid '^User Defined:')
  # Escape in a cell's editor restores the cell only: the editor stays,
  # nothing asks. (A click on the label first: a click on the focus cell
  # would open its editor at once.)
  click_cell "$EDITOR_TITLE" ModeGrid "$row" 0
  local before x y w h
  before=$(map_lines "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1 {print \$11}" | head -n 1)
  IFS=$'\t' read -r _ _ _ _ _ x y w h _ <<<"$(map_lines "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1" | head -n 1)"
  click_at $((x + w / 3)) $((y + h / 2))
  expect_no_grab
  xdotool type --delay 40 '9'
  wait_for "the cell's editor" '$1=="focus" && $3 ~ /Edit/'
  snapshot "$EDITOR_TITLE" editor-cell-edit-before-escape
  press_key Escape
  wait_for "the grid with the keyboard after Escape" '$1=="grid" && $3=="ModeGrid" && $7==1'
  sleep 1
  [ -z "$(map_lines "\$1==\"window\" && \$2 ~ /$SAVE_QUESTION/")" ] || fail "Escape in a cell's editor asked to save"
  kill -0 "$PROGRAM_PID" 2>/dev/null && [ -n "$(map_lines "\$1==\"window\" && \$2 ~ /$EDITOR_TITLE/")" ] ||
    fail "Escape in a cell's editor closed the editor"
  wait_for "the cell restored" "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1 && \$11==\"$before\""
  click_cell "$EDITOR_TITLE" ModeGrid "$row" 0
  type_into_cell "$EDITOR_TITLE" ModeGrid "$row" '2,5'
  wait_for "the rate shown as 2.50" "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1 && \$11 ~ /^2\\.50/"
  snapshot "$EDITOR_TITLE" editor-rate-comma
  ok_and_save "$layout"
  wait_program 0
  grep -q '<Item Id="Counter" [^>]*Operator="ADD 1.5"' "$layout" ||
    fail "the saved operator: $(grep -o 'Operator="[^"]*"' "$layout")"
  grep -q '<Output [^>]*UpdateRate="2.50"' "$layout" || fail "the saved rate: $(grep -o 'UpdateRate="[^"]*"' "$layout")"
}

# The editor on a 1024 x 768 screen with the machine's colour names set up
# (the install's shared Settings folder): it opens inside the screen; the
# sample layout's pen colour cell names its colour; Ctrl+Tab and
# Ctrl+Shift+Tab leave the grid for the next and the previous control;
# Escape in a cell's editor restores the cell only; Escape on the grid is
# the editor's Cancel, which asks for a changed layout.
prepare_editor_small_screen() {
  XVFB_SCREEN=1024x768x24
}
install_colour_names() {
  # (the install step, into this run's shared folder)
  DESTDIR="$WORK/setup" cmake --install "$BUILD" --component colour-names >"$WORK/install.log" 2>&1 ||
    fail "the colour names' install failed: $(cat "$WORK/install.log")"
  local installed
  installed=$(find "$WORK/setup" -name Rgb.txt | head -n 1)
  [ -n "$installed" ] || fail "the install put no Rgb.txt: $(cat "$WORK/install.log")"
  mkdir -p "$KVE_COMMON_HOME/Documents/KVE/TOVRa/Settings"
  cp "$installed" "$KVE_COMMON_HOME/Documents/KVE/TOVRa/Settings/Rgb.txt"
}
flow_editor_small_screen() {
  install_colour_names
  local layout=$WORK/SampleTrack.xml row
  cp "$ROOT/layout/samples/SampleTrack.xml" "$layout"
  start_editor "$layout"
  click_area "$EDITOR_TITLE" ShortcutBar '^OVERVIEW'
  wait_for "the mode grid" '$1=="cell" && $3=="ModeGrid" && $4==1'
  sleep 0.5
  snapshot "$EDITOR_TITLE" editor-small-screen
  local x y w h
  read -r x y w h <<<"$(map_lines "\$1==\"window\" && \$2 ~ /$EDITOR_TITLE/ {print \$3, \$4, \$5, \$6}" | head -n 1)"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ] ||
    fail "the editor lies at $x,$y ${w}x$h on a 1024x768 screen"
  check_geometry "$EDITOR_TITLE" "the editor on a small screen"
  # The KML track's pen colour: an RGB colour cell, drawn with its name
  # (the map lists the cell's value; the picture shows the name).
  wait_for "the pen colour row" '$1=="cell" && $3=="ModeGrid" && $5==0 && $9 > 0 && $11 ~ /^Pen Colou?r/'
  # Ctrl+Tab from the grid to the next control, Ctrl+Shift+Tab back.
  click_cell "$EDITOR_TITLE" ModeGrid 1 0
  expect_no_grab
  wait_for "the mode grid with the keyboard" '$1=="grid" && $3=="ModeGrid" && $7==1'
  press_key ctrl+Tab
  wait_for "the focus out of the grid" '$1=="grid" && $3=="ModeGrid" && $7==0'
  local after
  after=$(focus_stop)
  echo "Ctrl+Tab: $after"
  [ -n "$after" ] || fail "Ctrl+Tab left the focus nowhere"
  click_cell "$EDITOR_TITLE" ModeGrid 1 0
  expect_no_grab
  wait_for "the mode grid with the keyboard again" '$1=="grid" && $3=="ModeGrid" && $7==1'
  press_key ctrl+shift+Tab
  wait_for "the focus out of the grid backwards" '$1=="grid" && $3=="ModeGrid" && $7==0'
  local backwards
  backwards=$(focus_stop)
  echo "Ctrl+Shift+Tab: $backwards"
  [ -n "$backwards" ] && [ "$backwards" != "$after" ] || fail "Ctrl+Shift+Tab went to $backwards, Ctrl+Tab to $after"
  click_cell "$EDITOR_TITLE" ModeGrid 1 0
  expect_no_grab
  wait_for "the focus back in the grid" '$1=="grid" && $3=="ModeGrid" && $7==1'
  # A change, then Escape on the grid: the Cancel question; Cancel there
  # keeps the editor, No ends it unsaved.
  click_area "$EDITOR_TITLE" ShortcutBar '^Layout'
  wait_for "the layout's items" '$1=="cell" && $3=="FinalLayoutGrid" && $4==2'
  sleep 0.5
  click_cell "$EDITOR_TITLE" FinalLayoutGrid 2 1
  expect_no_grab
  click_button "$EDITOR_TITLE" '&Remove'
  click_button '^Mosvane$' '&Yes'
  wait_gone "the remove question" '$1=="window" && $2=="Mosvane"'
  click_cell "$EDITOR_TITLE" FinalLayoutGrid 1 0
  expect_no_grab
  wait_for "the items grid with the keyboard" '$1=="grid" && $3=="FinalLayoutGrid" && $7==1'
  press_key Escape
  wait_for "the save question" "\$1==\"window\" && \$2 ~ /$SAVE_QUESTION/"
  snapshot "$SAVE_QUESTION" editor-escape-question
  click_button "$SAVE_QUESTION" Cancel
  wait_gone "the save question" "\$1==\"window\" && \$2 ~ /$SAVE_QUESTION/"
  [ -n "$(map_lines "\$1==\"window\" && \$2 ~ /$EDITOR_TITLE/")" ] || fail "Cancel in the question closed the editor"
  click_cell "$EDITOR_TITLE" FinalLayoutGrid 1 0
  expect_no_grab
  press_key Escape
  click_button "$SAVE_QUESTION" '&No'
  wait_program 0
  cmp -s "$layout" "$ROOT/layout/samples/SampleTrack.xml" || fail "Escape and No changed the layout"
}

# Tarnik's wizard with a name typed with a non-ASCII letter: the layout
# keeps its one byte (ISO-8859-1), the file on disk is named as typed
# (UTF-8), from the wizard (finished with Enter on the summary) and from
# the command line; a layout whose folder an earlier dialog stored in
# UTF-8 still exports into it. At start the first grid has a focus cell
# that the arrows move.
flow_tarnik_wizard_names() {
  local project=$WORK/project
  make_sample_project "$project"
  start_program "$BUILD/programs/export/tarnik"
  wait_for "the database list" '$1=="cell" && $2 ~ /Data Selection/ && $3=="1011" && $4==1'
  wait_for "a focus cell in the first grid" '$1=="grid" && $2 ~ /Data Selection/ && $3=="1011" && $7==1 && $5>0'
  snapshot 'Data Selection' wizard-start-focus
  local row
  row=$(map_lines '$1=="grid" && $2 ~ /Data Selection/ && $3=="1011" {print $5}')
  press_key Down
  if [ -n "$(map_lines '$1=="cell" && $2 ~ /Data Selection/ && $3=="1011" && $4==2')" ]; then
    wait_for "the focus moved down" "\$1==\"grid\" && \$3==\"1011\" && \$5==$((row + 1))"
    press_key Up
  fi
  wait_for "the focus on the first row" "\$1==\"grid\" && \$3==\"1011\" && \$5==$row"
  click_cell 'Data Selection' 1011 1 1
  expect_no_grab
  click_button "$WIZARD" '&Next >'
  wait_for "the layout list" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3'
  click_cell 'Layout Selection' 1012 3 2
  expect_no_grab
  wait_for "layout 3 selected" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3 && $5==2 && $10==1'
  type_into_cell 'Layout Selection' 1013 1 '#S_Tiefe°.txt'
  wait_for "the typed name in the grid" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1013" && $4==1 && $5==1 && $11 ~ /S_Tiefe°/'
  snapshot 'Layout Selection' wizard-typed-degree
  click_button "$WIZARD" '&Next >'
  wait_for "the summary" '$1=="window" && $2 ~ /Summary/'
  wait_for "Finish enabled" '$1=="button" && $2 ~ /Summary/ && $3=="Finish" && $8==1'
  sleep 0.5
  snapshot Summary wizard-summary-enter
  rm -f "$project"/Export/*
  press_key Return
  finish_wizard_run
  local degree=$'\xc2\xb0'
  [ -s "$project/Export/Sample_Tiefe$degree.txt" ] ||
    fail "the wizard wrote $(ls "$project/Export" | od -c | head -n 3), no Sample_Tiefe°.txt in UTF-8"
  local saved
  saved=$(grep -lF "Filename=\"#S_Tiefe"$'\xb0'".txt\"" "$project"/Settings/Export/*.xml | head -n 1)
  [ -n "$saved" ] || fail "no layout holds the name in its own character set: $(grep -ho 'Filename="[^"]*"' "$project"/Settings/Export/*.xml | od -c | head)"
  # The command line, from the layout the wizard saved.
  rm -f "$project"/Export/*
  "$BUILD/programs/export/tarnik" "$saved" "$project/Database/Sample.db" >"$WORK/cli.log" 2>&1 ||
    fail "tarnik failed: $(cat "$WORK/cli.log")"
  [ -s "$project/Export/Sample_Tiefe$degree.txt" ] ||
    fail "the command line wrote $(ls "$project/Export" | od -c | head -n 3), no Sample_Tiefe°.txt in UTF-8"
  # A folder stored in UTF-8 by an earlier dialog.
  local folder="$WORK/Prüfung"
  mkdir -p "$folder"
  sed "s|<Output |<Output Folder=\"$folder\" |" "$saved" >"$WORK/Utf8Folder.xml"
  grep -q "Folder=\"$folder\"" "$WORK/Utf8Folder.xml" || fail "the folder was not set"
  "$BUILD/programs/export/tarnik" "$WORK/Utf8Folder.xml" "$project/Database/Sample.db" >"$WORK/cli-folder.log" 2>&1 ||
    fail "tarnik failed: $(cat "$WORK/cli-folder.log")"
  [ -s "$folder/Sample_Tiefe$degree.txt" ] || fail "the UTF-8 folder holds $(ls "$folder"), the export went elsewhere: $(cat "$WORK/cli-folder.log")"
}

# The wizard's property rows follow the layout: the "User Defined:" rate
# row shows once "[User Defined]" is chosen and takes "2,5" as 2.50; a
# standard rate hides it again; a layout that hides rows does not hide
# them for the next one.
flow_tarnik_wizard_rows() {
  local project=$WORK/project row
  start_wizard_on_layouts "$project"
  click_cell 'Layout Selection' 1012 3 2
  expect_no_grab
  wait_for "layout 3 selected" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3 && $5==2 && $10==1'
  wait_for "the update rate row" '$1=="cell" && $3=="1013" && $4==10 && $5==1'
  [ -z "$(map_lines '$1=="cell" && $3=="1013" && $4==11 && $5==0 && $9 > 0')" ] || fail "row 11 shown for a standard rate"
  snapshot 'Layout Selection' wizard-rows-standard
  click_cell 'Layout Selection' 1013 10 1
  open_cell_list 'Layout Selection' 1013 10
  xdotool type --delay 30 '[Us'
  press_key Return
  wait_for "the user defined rate row shown" '$1=="cell" && $3=="1013" && $4==11 && $5==0 && $9 > 0'
  snapshot 'Layout Selection' wizard-rows-user-defined
  type_into_cell 'Layout Selection' 1013 11 '2,5'
  wait_for "the rate 2.50" '$1=="cell" && $3=="1013" && $4==11 && $5==1 && $11 ~ /^2\.50/'
  # Another layout and back: the row follows each.
  click_cell 'Layout Selection' 1012 1 2
  expect_no_grab
  wait_for "layout 1 selected" '$1=="cell" && $3=="1012" && $4==1 && $5==2 && $10==1'
  click_cell 'Layout Selection' 1012 3 2
  expect_no_grab
  wait_for "layout 3 again with its row 11" '$1=="cell" && $3=="1013" && $4==11 && $5==1 && $9 > 0 && $11 ~ /^2\.50/'
  click_cell 'Layout Selection' 1013 10 1
  open_cell_list 'Layout Selection' 1013 10
  press_key Home
  press_key Return
  wait_for "row 11 hidden again" '$1=="cell" && $3=="1013" && $4==11 && $5==0 && $9 <= 0'
  snapshot 'Layout Selection' wizard-rows-hidden-again
  # Node based: the node and computation rows show; the time based layout
  # 1 hides them; back on layout 3 they show again.
  [ -z "$(map_lines '$1=="cell" && $3=="1013" && $4==7 && $5==0 && $9 > 0')" ] || fail "row 7 shown for a time based layout"
  click_cell 'Layout Selection' 1013 6 1
  open_cell_list 'Layout Selection' 1013 6
  xdotool type --delay 30 'Node'
  press_key Return
  wait_for "the node rows shown" '$1=="cell" && $3=="1013" && $4==7 && $5==0 && $9 > 0'
  wait_for "the computation row shown" '$1=="cell" && $3=="1013" && $4==8 && $5==0 && $9 > 0'
  click_cell 'Layout Selection' 1012 1 2
  expect_no_grab
  wait_for "layout 1 selected" '$1=="cell" && $3=="1012" && $4==1 && $5==2 && $10==1'
  wait_for "the node rows hidden for layout 1" '$1=="cell" && $3=="1013" && $4==7 && $5==0 && $9 <= 0'
  click_cell 'Layout Selection' 1012 3 2
  expect_no_grab
  wait_for "layout 3 with its node rows" '$1=="cell" && $3=="1013" && $4==7 && $5==0 && $9 > 0'
  wait_for "layout 3 with its computation row" '$1=="cell" && $3=="1013" && $4==8 && $5==0 && $9 > 0'
  snapshot 'Layout Selection' wizard-rows-node-based
  kill -TERM "$PROGRAM_PID"
  wait_program
}

# A project moved into a folder named with ü, its layouts named inside the
# layouts' character set (NeuKüste, named "Küste Ost °1") and outside it
# (Łeba), and a layout file that does not load: the wizard lists both, tells
# the broken one once with its reason, titles the properties with the
# layout's name, and each exports through tarnik what its ASCII twin does.
flow_tarnik_wizard_non_ascii() {
  local project="$WORK/Küste Projekt"
  make_sample_project "$project"
  local layouts="$project/Settings/Export" name
  name=$(printf 'K\374ste Ost \2601')
  LC_ALL=C sed "s/<Layout Name=\"[^\"]*\"/<Layout Name=\"$name\"/" "$layouts/SampleExport.xml" >"$layouts/NeuKüste.xml"
  cp "$layouts/SampleExport.xml" "$layouts/Łeba.xml"
  printf '<?xml version="1.0"?>\r\n<tbl_Generic>\r\n\t<Layout Name="Kaputt"' >"$layouts/Kaputt.xml"
  start_program "$BUILD/programs/export/tarnik"
  wait_for "the database list" '$1=="cell" && $2 ~ /Data Selection/ && $3=="1011" && $4==1'
  local told='$1=="label" && $3 ~ /could not be read and are not listed/'
  local box
  # (the list is read when the wizard starts or when its page shows)
  if [ -z "$(map_lines "$told")" ]; then
    click_cell 'Data Selection' 1011 1 1
    expect_no_grab
    click_button "$WIZARD" '&Next >'
  fi
  wait_for "the message about the broken layout" "$told"
  map_lines "$told" | grep -q "Kaputt.xml" || fail "the message does not name Kaputt.xml: $(map_lines "$told")"
  snapshot_screen wizard-unreadable-layout
  box=$(map_lines "$told {print \$2}" | head -n 1)
  click_button "^$box\$" OK
  wait_gone "the message" "$told"
  [ -n "$(map_lines '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==1')" ] || {
    click_cell 'Data Selection' 1011 1 1
    expect_no_grab
    click_button "$WIZARD" '&Next >'
  }
  wait_for "the layout list" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3'
  sleep 1
  [ -z "$(map_lines "$told")" ] || fail "the broken layout was told twice"
  wait_for "NeuKüste.xml listed" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $5==4 && $11 ~ /NeuKüste\.xml/'
  wait_for "Łeba.xml listed" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $5==4 && $11 ~ /eba\.xml/'
  [ -n "$(map_lines '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $5==4 && $11 ~ /^ *Łeba\.xml *$/')" ] ||
    fail "the file name of Łeba.xml reads: $(map_lines '$1=="cell" && $3=="1012" && $5==4 && $11 ~ /eba\.xml/ {print $11}')"
  local row
  row=$(map_lines '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $5==4 && $11 ~ /NeuKüste\.xml/ {print $4}' | head -n 1)
  click_cell 'Layout Selection' 1012 "$row" 2
  expect_no_grab
  wait_for "the properties titled by the layout's name" '$1=="group" && $2 ~ /Layout Selection/ && $3=="Properties Layout Küste Ost °1"'
  wait_for "the project's export folder shown as named" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1013" && $5==1 && $11 ~ /\/Küste Projekt\/Export/'
  snapshot 'Layout Selection' wizard-non-ascii-names
  kill -TERM "$PROGRAM_PID"
  wait_program
  # The command line, the ASCII twin first.
  local file twin
  rm -f "$project"/Export/*
  "$BUILD/programs/export/tarnik" "$layouts/SampleExport.xml" "$project/Database/Sample.db" >"$WORK/twin.log" 2>&1 ||
    fail "tarnik failed on the ASCII twin: $(cat "$WORK/twin.log")"
  twin=$(ls "$project/Export")
  mv "$project/Export/$twin" "$WORK/twin.out"
  for file in NeuKüste.xml Łeba.xml; do
    "$BUILD/programs/export/tarnik" "$layouts/$file" "$project/Database/Sample.db" >"$WORK/$file.log" 2>&1 ||
      fail "tarnik failed on $file: $(cat "$WORK/$file.log")"
    grep -qF "Output file:	$project/Export/$twin" "$WORK/$file.log" || fail "tarnik named its output: $(grep 'Output file' "$WORK/$file.log")"
    cmp "$project/Export/$twin" "$WORK/twin.out" || fail "$file exported other bytes than its ASCII twin"
    rm -f "$project"/Export/*
  done
}

# The editor under the user's comma locale, pasted into with Ctrl+V from
# the clipboard: a value with a decimal comma is one field taken as typing
# takes it, "7,25" shown as 7.25 and "3,5" saved as 3.50 (not cut at the
# comma into 7 and 3).
prepare_editor_pasted_comma() {
  need_x_and_comma_locale
  command -v xclip >/dev/null || { echo "skipped: xclip is missing (scripts/setup.sh installs it)"; exit 77; }
}
flow_editor_pasted_comma() {
  local layout=$WORK/General.xml row value
  write_general_layout "$layout"
  sed -i 's/ Update="1" / Update="0" /' "$layout"
  grep -q ' Update="0" ' "$layout" || fail "the layout was not prepared: $(cat "$layout")"
  PROGRAM_LAUNCHER=("${COMMA_LOCALE_LAUNCHER[@]}")
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"
  click_area "$EDITOR_TITLE" ShortcutBar '^OVERVIEW'
  wait_for "the user defined rate row" '$1=="cell" && $3=="ModeGrid" && $5==0 && $9 > 0 && $11 ~ /^User Defined:/'
  row=$(row_labelled ModeGrid '^User Defined:')
  for value in 7,25 3,5; do
    # (the label first, then the value cell by the keyboard: a click on
    # the value cell would open its editor)
    click_cell "$EDITOR_TITLE" ModeGrid "$row" 0
    expect_no_grab
    press_key Right
    wait_for "the focus on the rate's value" "\$1==\"grid\" && \$3==\"ModeGrid\" && \$5==$row && \$6==1 && \$7==1"
    printf '%s' "$value" | xclip -selection clipboard
    wait_until "the clipboard holding $value" "[ \"\$(xclip -selection clipboard -o)\" = \"$value\" ]"
    press_key ctrl+v
    local shown=${value/,/\\.}
    wait_for "the pasted $value shown whole" "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1 && \$11 ~ /^$shown/"
    snapshot "$EDITOR_TITLE" "editor-pasted-${value/,/-}"
  done
  ok_and_save "$layout"
  wait_program 0
  grep -q '<Output [^>]*UpdateRate="3.50"' "$layout" || fail "the saved rate: $(grep -o 'UpdateRate="[^"]*"' "$layout")"
}

# The editor's grids by the keyboard: a choice from a cell's drop-down
# list with Return leaves the keyboard on the grid, on that cell; Ctrl+Tab
# into the item's Properties grid puts its focus cell on a shown row, never
# on a hidden one (the "Background:" row).
flow_editor_keyboard_focus() {
  local layout=$WORK/General.xml row
  write_general_layout "$layout"
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"
  click_area "$EDITOR_TITLE" ShortcutBar '^OVERVIEW'
  wait_for "the export rate row" '$1=="cell" && $3=="ModeGrid" && $5==0 && $9 > 0 && $11 ~ /^Export Rate:/'
  row=$(row_labelled ModeGrid '^Export Rate:')
  local before
  before=$(map_lines "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1 {print \$11}" | head -n 1)
  click_cell "$EDITOR_TITLE" ModeGrid "$row" 0
  expect_no_grab
  press_key Right
  wait_for "the focus on the rate's choice" "\$1==\"grid\" && \$3==\"ModeGrid\" && \$5==$row && \$6==1 && \$7==1"
  # F4 (or a typed key) opens the cell's list; Down, Return chooses.
  press_key Return
  wait_for "the rate's list" '$1=="focus" && $3 ~ /InPlaceList|ComboBox|QListView|ItemView/'
  sleep 0.5
  press_key Down
  press_key Return
  wait_for "the choice made" "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1 && \$11!=\"$before\""
  wait_for "the keyboard back on the grid, on that cell" "\$1==\"grid\" && \$3==\"ModeGrid\" && \$5==$row && \$6==1 && \$7==1"
  snapshot "$EDITOR_TITLE" editor-list-return-focus
  # The file name's sheet by the keys on its cell: Return, F2 and Space
  # open it; a typed letter opens it with that letter typed into its
  # pattern, and Cancel leaves the cell's text as it was.
  row=$(row_labelled ModeGrid '^Export Filename:')
  local key name
  name=$(map_lines "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1 {print \$11}" | head -n 1)
  for key in Return F2 space; do
    click_cell "$EDITOR_TITLE" ModeGrid "$row" 0
    expect_no_grab
    press_key Right
    wait_for "the focus on the file name" "\$1==\"grid\" && \$3==\"ModeGrid\" && \$5==$row && \$6==1 && \$7==1"
    press_key "$key"
    wait_for "the file name's sheet opened by $key" "\$1==\"window\" && \$2 ~ /$FORMAT_SHEET/"
    [ "$key" = Return ] && snapshot "$FORMAT_SHEET" editor-file-name-sheet-by-keys
    click_button "$FORMAT_SHEET" Cancel
    wait_gone "the sheet" "\$1==\"window\" && \$2 ~ /$FORMAT_SHEET/"
  done
  click_cell "$EDITOR_TITLE" ModeGrid "$row" 0
  expect_no_grab
  press_key Right
  wait_for "the focus on the file name again" "\$1==\"grid\" && \$3==\"ModeGrid\" && \$5==$row && \$6==1 && \$7==1"
  xdotool type --delay 40 'x'
  wait_for "the file name's sheet opened by a typed letter" "\$1==\"window\" && \$2 ~ /$FORMAT_SHEET/"
  wait_for "the letter in the sheet's pattern" "\$1==\"field\" && \$2 ~ /$FORMAT_SHEET/ && \$3==\"x\" && \$8==1"
  snapshot "$FORMAT_SHEET" editor-file-name-sheet-by-a-letter
  click_button "$FORMAT_SHEET" Cancel
  wait_gone "the sheet" "\$1==\"window\" && \$2 ~ /$FORMAT_SHEET/"
  [ "$(map_lines "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1 {print \$11}" | head -n 1)" = "$name" ] ||
    fail "a typed letter and Cancel changed the file name"
  # The items' page: the first item's Properties grid entered by Ctrl+Tab.
  click_area "$EDITOR_TITLE" ShortcutBar '^GENERAL'
  wait_for "the items grid again" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"
  # (the second item: a click on the focus cell would open its list)
  click_cell "$EDITOR_TITLE" ItemsGrid 2 1
  expect_no_grab
  wait_for "the properties grid" '$1=="cell" && $3=="PropertiesGrid" && $4==1'
  local i
  for i in $(seq 1 12); do
    [ -n "$(map_lines '$1=="grid" && $3=="PropertiesGrid" && $7==1')" ] && break
    press_key ctrl+Tab
    sleep 0.3
    echo "Ctrl+Tab $i: $(focus_stop)"
  done
  wait_for "the properties grid with the keyboard" '$1=="grid" && $3=="PropertiesGrid" && $7==1 && $5>0'
  local focus
  focus=$(map_lines '$1=="grid" && $3=="PropertiesGrid" {print $5}')
  [ -n "$(map_lines "\$1==\"cell\" && \$3==\"PropertiesGrid\" && \$4==$focus && \$5==0 && \$9 > 0")" ] ||
    fail "the properties grid's focus cell is on hidden row $focus: $(map_lines "\$1==\"cell\" && \$3==\"PropertiesGrid\" && \$4==$focus && \$5==0")"
  snapshot "$EDITOR_TITLE" editor-properties-keyboard-focus
  click_button "$EDITOR_TITLE" Cancel
  local waited=0
  while kill -0 "$PROGRAM_PID" 2>/dev/null && [ $waited -lt 50 ]; do
    [ -n "$(map_lines '$1=="button" && $3=="&No"')" ] && click_button "$SAVE_QUESTION" '&No'
    sleep 0.2
    waited=$((waited + 1))
  done
  wait_program
}

# A new layout with two items made by the keys alone: Tab into the shortcut
# bar, Page Down to the GENERAL DATA group, Return on its page; Tab into
# the Available list, Down and Return picks an item (twice); Alt+F, Save
# As..., the name typed, Return. The saved layout holds the two items and
# tarnik exports through it.
flow_editor_keys_only() {
  local project=$WORK/project
  make_sample_project "$project"
  start_editor ""
  wait_for "the shortcut bar" '$1=="area" && $3=="ShortcutBar"'
  local i stop
  for i in $(seq 1 30); do
    stop=$(focus_stop)
    [[ $stop == CShortcutBarCtrl@* ]] && break
    press_key Tab
    sleep 0.2
  done
  [[ $(focus_stop) == CShortcutBarCtrl@* ]] || fail "Tab never reached the shortcut bar (at $(focus_stop))"
  press_key Next
  press_key Next
  sleep 0.3
  press_key Return
  wait_for "the item page" '$1=="grid" && $3=="AvailableGrid"'
  snapshot "$EDITOR_TITLE" editor-keys-item-page
  for i in $(seq 1 30); do
    [ -n "$(map_lines '$1=="grid" && $3=="AvailableGrid" && $7==1')" ] && break
    press_key Tab
    sleep 0.2
  done
  wait_for "the Available list with the keyboard" '$1=="grid" && $3=="AvailableGrid" && $7==1'
  # Time (three rows down from the list's first) and Date below it.
  local picked downs=3 i
  for picked in 1 2; do
    for i in $(seq 1 $downs); do press_key Down; done
    downs=1
    sleep 0.3
    wait_for "Select enabled by the keyboard's choice" '$1=="button" && $2 ~ /Mosvane/ && $3=="Select" && $8==1'
    press_key Return
    wait_for "item $picked picked" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==$picked && \$9 > 0"
  done
  snapshot "$EDITOR_TITLE" editor-keys-two-items
  press_key alt+f
  wait_for "the File menu" '$1=="action" && $3=="Save &As..."'
  press_key a
  wait_for "the save dialog" '$1=="window" && $2 ~ /Save Generic Layout As/'
  sleep 0.5
  press_key ctrl+a
  xdotool type --delay 20 "$WORK/Keys"
  press_key Return
  wait_gone "the save dialog" '$1=="window" && $2 ~ /Save Generic Layout As/'
  wait_for "the saved name in the title" "\$1==\"window\" && \$2 ~ /^Keys.xml$EDITOR_TITLE/"
  local items
  items=$(items_in_file "$WORK/Keys.xml")
  [ "$items" = "Time Date " ] || fail "the saved layout holds: $items"
  press_key Escape
  local waited=0
  while kill -0 "$PROGRAM_PID" 2>/dev/null && [ $waited -lt 50 ]; do
    [ -n "$(map_lines '$1=="button" && $3=="&No"')" ] && press_key n
    sleep 0.2
    waited=$((waited + 1))
  done
  wait_program
  # Reopened (read back) and exported through it.
  "$BUILD/programs/export/tarnik" "$WORK/Keys.xml" "$project/Database/Sample.db" >"$WORK/keys-export.log" 2>&1 ||
    fail "tarnik failed on the layout made by keys: $(cat "$WORK/keys-export.log")"
  local out
  out=$(sed -n 's/^Output file:\t//p' "$WORK/keys-export.log" | head -n 1)
  [ -s "$out" ] || fail "no output: $(cat "$WORK/keys-export.log")"
  grep -Eq '^[0-9:.]+,[0-9]{2}' "$out" || fail "the export's first line: $(head -n 1 "$out")"
}

# A character typed on a mode cell whose value is chosen in a sheet (the
# advanced delimiter): no sheet opens, the value stays, and a tip at the
# cell says how it opens; Return then opens the sheet.
flow_editor_typed_on_a_choice() {
  local layout=$WORK/General.xml row value
  write_general_layout "$layout"
  sed -i 's/Delimited="44"/Delimited="59"/' "$layout"
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"
  click_area "$EDITOR_TITLE" ShortcutBar '^OVERVIEW'
  wait_for "the advanced delimiter row" '$1=="cell" && $3=="ModeGrid" && $5==0 && $9 > 0 && $11 ~ /^Advanced Delimiter:/'
  row=$(row_labelled ModeGrid '^Advanced Delimiter:')
  value=$(map_lines "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1 {print \$11}" | head -n 1)
  click_cell "$EDITOR_TITLE" ModeGrid "$row" 0
  expect_no_grab
  press_key Right
  wait_for "the focus on the delimiter" "\$1==\"grid\" && \$3==\"ModeGrid\" && \$5==$row && \$6==1 && \$7==1"
  xdotool type --delay 40 ':'
  wait_for "the tip refusing the typed character" '$1=="tooltip" && $2 ~ /chosen, not typed/'
  snapshot "$EDITOR_TITLE" editor-typed-on-a-choice
  [ -z "$(map_lines "\$1==\"window\" && \$2 ~ /$FORMAT_SHEET/")" ] || fail "a typed character opened the delimiter's sheet"
  [ "$(map_lines "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1 {print \$11}" | head -n 1)" = "$value" ] ||
    fail "a typed character changed the delimiter"
  press_key Return
  wait_for "the delimiter's sheet opened by Return" "\$1==\"window\" && \$2 ~ /$FORMAT_SHEET/"
  click_button "$FORMAT_SHEET" Cancel
  wait_gone "the sheet" "\$1==\"window\" && \$2 ~ /$FORMAT_SHEET/"
  click_button "$EDITOR_TITLE" Cancel
  local waited=0
  while kill -0 "$PROGRAM_PID" 2>/dev/null && [ $waited -lt 50 ]; do
    [ -n "$(map_lines '$1=="button" && $3=="&No"')" ] && click_button "$SAVE_QUESTION" '&No'
    sleep 0.2
    waited=$((waited + 1))
  done
  wait_program
}

# The progress list's rows as the map shows them ("row N" areas of the
# list, the rows drawn) and its last line ("last N": N is its index).
progress_rows() { map_lines '$1=="area" && $3=="ProgressLogList" && $4 ~ /^row / {sub(/^row /, "", $4); print $4 "\t" $9}'; }
progress_last() { map_lines '$1=="area" && $3=="ProgressLogList" && $4 ~ /^last / {sub(/^last /, "", $4); print $4 "\t" $9}'; }

# The project's Export folder unwritable (immutable: root is refused too)
# when the wizard's export starts: the run ends "Finished with errors: 5
# files not written", its first ERROR line among the rows shown, each file
# that could not be opened listed once (it was listed at every record, the
# errors thousands of rows up, and the run ended "Finished").
flow_tarnik_wizard_unwritable() {
  local project=$WORK/project
  start_wizard_on_layouts "$project"
  chattr +i "$project/Export" || fail "the Export folder cannot be made immutable"
  trap 'chattr -i "$WORK/project/Export" 2>/dev/null || true; stop_all' EXIT
  click_button "$WIZARD" '&Next >'
  wait_for "the summary" '$1=="window" && $2 ~ /Summary/'
  click_button Summary Finish
  wait_for "the end of the export" '$1=="button" && $3=="Close" && $8==1'
  wait_for "the list's end" '$1=="area" && $3=="ProgressLogList" && $4 ~ /^last / && $9 ~ /^Finished/'
  sleep 0.5
  snapshot . wizard-unwritable-finished
  local last count text rows top first
  last=$(progress_last)
  count=${last%%$'\t'*}
  text=${last#*$'\t'}
  [[ "$text" == "Finished with errors: 5 files not written"* ]] || fail "the list ends \"$text\""
  # The end is also shown above the bars, as the list keeps its first error in view.
  [ -n "$(map_lines '$1=="label" && $2 ~ /Progress/ && $3=="Finished with errors: 5 files not written"')" ] ||
    fail "the window does not show the run's end above its bars"
  # Each file once: a short list, where it had thousands of rows.
  [ "$count" -lt 40 ] || fail "the list has $((count + 1)) rows"
  rows=$(progress_rows)
  top=$(printf '%s\n' "$rows" | head -n 1 | cut -f1)
  first=$(printf '%s\n' "$rows" | awk -F'\t' '$2 ~ /^ERROR:/ {print $1; exit}')
  [ -n "$first" ] || fail "no ERROR line among the rows shown: $rows"
  # The first error is at the top, unless the whole list is shown.
  [ "$first" = "$top" ] || [ "$top" = 0 ] || fail "the rows shown start at $top, the first ERROR at $first: $rows"
  printf '%s\n' "$rows" | awk -F'\t' '$2 ~ /^ERROR:/' | grep -q 'cannot be written' ||
    fail "the ERROR lines shown do not say the file cannot be written: $rows"
  [ -z "$(find "$project/Export" -mindepth 1)" ] || fail "files were written into the immutable folder"
  click_button . Close
  wait_for "the repeat question" '$1=="button" && $2=="Tarnik" && $3=="&No"'
  click_button '^Tarnik$' '&No'
  wait_program
  [ "$LAST_STATUS" = 1 ] || fail "the wizard ended with status $LAST_STATUS after files were not written"
  chattr -i "$project/Export"
}

# The sample project on a machine whose shared folder lacks its geoid (made
# elsewhere, the geoid registered there only): the wizard's export leaves
# the survey layout's chart heights empty, shows the reason naming the
# database and the model among the rows it shows at the end, and the
# program ends with status 1 (the chart heights were the ellipsoidal
# heights, 45 m where the geoid gives 0.94 m, status 0).
flow_tarnik_wizard_no_geoid() {
  local project=$WORK/project
  make_sample_project "$project"
  # This machine's shared folder: empty.
  rm -rf "${KVE_COMMON_HOME:?}"/*
  start_program "$BUILD/programs/export/tarnik"
  wait_for "the database list" '$1=="cell" && $2 ~ /Data Selection/ && $3=="1011" && $4==1'
  click_cell 'Data Selection' 1011 1 1
  expect_no_grab
  click_button "$WIZARD" '&Next >'
  wait_for "the layout list" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==3'
  click_button "$WIZARD" '&Next >'
  wait_for "the summary" '$1=="window" && $2 ~ /Summary/'
  click_button Summary Finish
  wait_for "the end of the export" '$1=="button" && $3=="Close" && $8==1'
  wait_for "the list's end" '$1=="area" && $3=="ProgressLogList" && $4 ~ /^last / && $9 ~ /^Folder:/'
  sleep 0.5
  snapshot . wizard-no-geoid-finished
  local message="$project/Database/Sample.db: the chart datum's height model cannot be opened (the geoid model 998, which this machine's model registry does not hold); chart heights are left empty"
  progress_rows | cut -f2 | grep -qF "ERROR:    $message" ||
    fail "the rows shown do not hold the chart heights' error: $(progress_rows)"
  local survey="$project/Export/Sample_Main Line_survey.txt"
  [ -s "$survey" ] || fail "the survey layout wrote no file"
  # Field 12 is the chart height (a number where the geoid is registered).
  local filled
  filled=$(awk -F, '$1=="$KVSRV" && $12 != ""' "$survey" | wc -l)
  [ "$filled" = 0 ] || fail "$filled survey lines hold a chart height: $(head -n 2 "$survey")"
  [ "$(grep -c '^\$KVSRV,' "$survey")" = 7 ] || fail "the survey file does not hold its 7 lines"
  click_button . Close
  wait_for "the repeat question" '$1=="button" && $2=="Tarnik" && $3=="&No"'
  click_button '^Tarnik$' '&No'
  wait_program 1
}

# The file name's sheet by the keys in a project named outside ASCII
# ("Hafen Übersee/Ærø 2026") for a layout moved from a project that is gone:
# Alt+T presses Test (also while Test waits disabled after the first
# sample) and types nothing into the pattern; the sample names the project
# as the disk does, and so does the read-only folder box; the layout saved
# holds no Folder (its folder is the project's Export folder).
flow_editor_file_name_keys() {
  local project="$WORK/Hafen Übersee/Ærø 2026" layout=$WORK/General.xml row
  mkdir -p "$project/Export" "$project/Settings/Export"
  register_project "$project/Sample.kvp"
  write_general_layout "$layout"
  sed -i 's|Filename="#S.txt"|Folder="/gone/Ærø/Export" Filename="#S.txt"|' "$layout"
  grep -q 'Folder="/gone' "$layout" || fail "the layout was not prepared: $(cat "$layout")"
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"
  click_area "$EDITOR_TITLE" ShortcutBar '^OVERVIEW'
  wait_for "the file name row" '$1=="cell" && $3=="ModeGrid" && $5==0 && $9 > 0 && $11 ~ /^Export Filename:/'
  row=$(row_labelled ModeGrid '^Export Filename:')
  click_cell "$EDITOR_TITLE" ModeGrid "$row" 0
  expect_no_grab
  press_key Right
  wait_for "the focus on the file name" "\$1==\"grid\" && \$3==\"ModeGrid\" && \$5==$row && \$6==1 && \$7==1"
  press_key Return
  wait_for "the file name's sheet" "\$1==\"window\" && \$2 ~ /$FORMAT_SHEET/"
  wait_for "the pattern" "\$1==\"field\" && \$2 ~ /$FORMAT_SHEET/ && \$3==\"#S.txt\""
  wait_for "the folder as the disk names it" "\$1==\"field\" && \$2 ~ /$FORMAT_SHEET/ && \$3==\"$project/Export\""
  # Test is disabled after the sheet's first sample: Alt+T samples again.
  press_key alt+t
  sleep 0.5
  [ -z "$(map_lines "\$1==\"field\" && \$2 ~ /$FORMAT_SHEET/ && \$3 ~ /^t/")" ] ||
    fail "Alt+T typed into the pattern: $(map_lines "\$1==\"field\" && \$2 ~ /$FORMAT_SHEET/")"
  wait_for "the pattern kept" "\$1==\"field\" && \$2 ~ /$FORMAT_SHEET/ && \$3==\"#S.txt\""
  # (the pattern is selected after a sample: typing replaces it)
  xdotool type --delay 40 '#P_#S_pp'
  wait_for "the typed pattern" "\$1==\"field\" && \$2 ~ /$FORMAT_SHEET/ && \$3==\"#P_#S_pp\""
  press_key alt+t
  wait_for "the sample of the typed pattern" "\$1==\"field\" && \$2 ~ /$FORMAT_SHEET/ && \$3==\"Ærø 2026_database_pp.txt\""
  wait_for "the pattern given its extension" "\$1==\"field\" && \$2 ~ /$FORMAT_SHEET/ && \$3==\"#P_#S_pp.txt\""
  snapshot "$FORMAT_SHEET" editor-file-name-alt-t
  click_button "$FORMAT_SHEET" OK
  wait_gone "the sheet" "\$1==\"window\" && \$2 ~ /$FORMAT_SHEET/"
  # Saved elsewhere: the editor offers the project's layouts folder.
  click_button "$EDITOR_TITLE" OK
  wait_for "the save dialog" '$1=="field" && $2 ~ /Save Generic Layout As/ && $3=="General.xml"'
  snapshot 'Save Generic Layout As' editor-file-name-save-elsewhere
  press_key Return
  wait_program 0
  local saved="$project/Settings/Export/General.xml"
  [ -s "$saved" ] || fail "no layout saved in $project/Settings/Export"
  grep -q 'Filename="#P_#S_pp.txt"' "$saved" || fail "the saved pattern: $(grep -o 'Filename="[^"]*"' "$saved")"
  ! grep -q 'Folder=' "$saved" || fail "the saved layout names a folder: $(grep -o 'Folder="[^"]*"' "$saved")"
}

# A cell pasted into again and again without a move takes every paste
# (under the user's comma locale: "7,25" is 7.25, "3.5" is 3.50).
prepare_editor_paste_in_place() {
  prepare_editor_pasted_comma
}
flow_editor_paste_in_place() {
  local layout=$WORK/General.xml row value
  write_general_layout "$layout"
  sed -i 's/ Update="1" / Update="0" /' "$layout"
  grep -q ' Update="0" ' "$layout" || fail "the layout was not prepared: $(cat "$layout")"
  PROGRAM_LAUNCHER=("${COMMA_LOCALE_LAUNCHER[@]}")
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"
  click_area "$EDITOR_TITLE" ShortcutBar '^OVERVIEW'
  wait_for "the user defined rate row" '$1=="cell" && $3=="ModeGrid" && $5==0 && $9 > 0 && $11 ~ /^User Defined:/'
  row=$(row_labelled ModeGrid '^User Defined:')
  click_cell "$EDITOR_TITLE" ModeGrid "$row" 0
  expect_no_grab
  press_key Right
  wait_for "the focus on the rate's value" "\$1==\"grid\" && \$3==\"ModeGrid\" && \$5==$row && \$6==1 && \$7==1"
  for value in 4,5 7,25 3.5 6,75; do
    printf '%s' "$value" | xclip -selection clipboard
    wait_until "the clipboard holding $value" "[ \"\$(xclip -selection clipboard -o)\" = \"$value\" ]"
    press_key ctrl+v
    local shown=${value/[,.]/\\.}
    wait_for "the pasted $value taken" "\$1==\"cell\" && \$3==\"ModeGrid\" && \$4==$row && \$5==1 && \$11 ~ /^$shown/"
  done
  snapshot "$EDITOR_TITLE" editor-paste-in-place
  ok_and_save "$layout"
  wait_program 0
  grep -q '<Output [^>]*UpdateRate="6.75"' "$layout" || fail "the saved rate: $(grep -o 'UpdateRate="[^"]*"' "$layout")"
}

# The sample project in a folder named outside Windows-1252 ("Hafen/Łeba
# 2026"), its one layout naming its file "#P_#S_pp.txt" and writing the
# Project and Storage Db paths: the wizard's Export Folder cell names the
# folder as the disk does, and the export writes "Łeba 2026_Sample_pp.txt"
# into the project's Export folder with the paths as the disk names them.
flow_tarnik_wizard_project_names() {
  local project="$WORK/Hafen/Łeba 2026"
  make_sample_project "$project"
  local layouts="$project/Settings/Export"
  rm -f "$layouts"/*.xml
  sed -e 's/ Folder="[^"]*"//' -e 's/Filename="[^"]*"/Filename="#P_#S_pp.txt"/' \
    -e 's|<Items>|<Items><Item Id="Project" Order="7" uid="90" StrategyId="-1" Format="" FullPath="1"/><Item Id="Storage Db" Order="8" uid="91" StrategyId="-1" Format="" FullPath="1"/>|' \
    "$project/Layouts/SampleExport.xml" >"$layouts/pp.xml"
  grep -q 'Filename="#P_#S_pp.txt"' "$layouts/pp.xml" || fail "the layout was not prepared"
  start_program "$BUILD/programs/export/tarnik"
  wait_for "the database list" '$1=="cell" && $2 ~ /Data Selection/ && $3=="1011" && $4==1'
  click_cell 'Data Selection' 1011 1 1
  expect_no_grab
  click_button "$WIZARD" '&Next >'
  wait_for "the layout list" '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==1'
  click_cell 'Layout Selection' 1012 1 2
  expect_no_grab
  wait_for "the export folder named as the disk names it" \
    "\$1==\"cell\" && \$2 ~ /Layout Selection/ && \$3==\"1013\" && \$4==0 && \$5==1 && \$11==\"$project/Export\""
  snapshot 'Layout Selection' wizard-project-names
  [ "$(map_lines '$1=="cell" && $2 ~ /Layout Selection/ && $3=="1012" && $4==1 && $5==1 {print $12}')" = 1 ] ||
    click_check 'Layout Selection' 1012 1 1
  click_button "$WIZARD" '&Next >'
  wait_for "the summary" '$1=="window" && $2 ~ /Summary/'
  rm -f "$project"/Export/*
  click_button Summary Finish
  finish_wizard_run
  local file="$project/Export/Łeba 2026_Sample_pp.txt"
  [ -s "$file" ] || fail "no $file: $(ls "$project/Export")"
  [ "$(ls "$project/Export" | wc -l)" = 1 ] || fail "other files: $(ls "$project/Export")"
  head -n 1 "$file" | grep -qF ",$project/Database/Sample.db" || fail "the Storage Db path: $(head -n 1 "$file")"
  head -n 1 "$file" | grep -qF ",$project" || fail "the project path: $(head -n 1 "$file")"
}

# Last in the file: a run that read it while it was being written (an edit
# or a checkout in the tree) finds no flows after the cut, or none at all.
GUI_FLOWS_READ_WHOLE=1
