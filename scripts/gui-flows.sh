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

# The editor's request as Tarnik makes it for an Export layout (kind 0),
# the layout's first item's page shown.
write_editor_request() { # <record file> <layout path>
  /usr/bin/python3 - "$1" "$2" <<'EOF'
import struct, sys
record = struct.pack("<261s261s261s34s261s261sxiiiI", sys.argv[2].encode(), b"", b"", b"", b"", b"", 0, 0, -1, 0)
open(sys.argv[1], "wb").write(record)
EOF
}

# Starts the editor through the library, loaded as the programs load it.
start_editor() { # <layout path>
  write_editor_request "$WORK/request.bin" "$1"
  start_program "$BUILD/editor/mosvane/mosvane_host" "$BUILD/editor/mosvane/libmosvane.so" editor \
    "$WORK/request.bin" user
  # Without a template database the editor says so and offers a file dialog.
  wait_for "the template database message" '$1=="window" && $2=="Mosvane"'
  click_button '^Mosvane$' OK
  # (the only window with a Cancel button while the editor is not shown)
  click_button . Cancel
  wait_for "the editor" "\$1==\"window\" && \$2 ~ /$EDITOR_TITLE/"
}

# Saves through OK; when the layout lies outside the Export layouts' folder
# the editor asks for a name: the same file.
ok_and_save() { # <layout path>
  click_button "$EDITOR_TITLE" OK
  local waited=0
  while kill -0 "$PROGRAM_PID" 2>/dev/null; do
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

flow_editor_remove() {
  local layout=$WORK/General.xml
  write_general_layout "$layout"
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"

  # A row chosen in the grid; the grid must let go of the mouse, or the
  # button below gets nothing.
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
  sleep 0.5
  [ "$(cell_texts "$EDITOR_TITLE" ItemsGrid 1 | wc -l)" -eq 2 ] || fail "Yes kept the item"
  snapshot "$EDITOR_TITLE" editor-after-remove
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

flow_editor_cancel() {
  local layout=$WORK/General.xml
  write_general_layout "$layout"
  local before
  before=$(md5sum <"$layout")
  start_editor "$layout"
  wait_for "the items grid" "\$1==\"cell\" && \$3==\"ItemsGrid\" && \$4==3"
  click_cell "$EDITOR_TITLE" ItemsGrid 3 1
  expect_no_grab
  click_button "$EDITOR_TITLE" '&Remove'
  click_button '^Mosvane$' '&Yes'
  wait_gone "the remove question" '$1=="window" && $2=="Mosvane"'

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

# Ordune under the test controller with its layout editor open (Edit,
# Layout...) when the controller ends the run: the program must end
# cleanly, the editor library unloaded after the call it was in.
flow_ordune_editor_exit() {
  local controller=$BUILD/online/tests/controller/kve_test_controller
  /usr/bin/python3 - "$WORK/scenario.json" "$BUILD/programs/display/Ordune" <<'PY'
import json, sys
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
    # The exit comes while the editor is open (the flow opens it meanwhile).
    "commands": [{"code": 0}, {"code": 4, "delay_ms": 300}, {"code": 7, "delay_ms": 20000}],
}
json.dump(scenario, open(sys.argv[1], "w"))
PY
  start_program "$controller" "$WORK/scenario.json"
  wait_for "Ordune's window" '$1=="window" && $2 ~ /Ordune|GuiFlow/'
  local line x y w h
  line=$(map_lines '$1=="window" && $2 ~ /Ordune|GuiFlow/' | head -n 1)
  IFS=$'\t' read -r _ _ x y w h <<<"$line"
  click_at $((x + w / 2)) $((y + h / 2))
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
  wait_program
  [ "$LAST_STATUS" = 0 ] || fail "the controller reported status $LAST_STATUS (the display did not end cleanly)"
  grep -q "signal" "$WORK/program.log" && fail "the display ended by a signal"
  return 0
}

# DrvKelbrin under the test controller with one output: a click in its
# output grid, then View... opens the output message wizard, whose grid is
# clicked too, and Cancel closes it; the run ends cleanly.
flow_kelbrin_wizard() {
  local controller=$BUILD/online/tests/controller/kve_test_controller
  # One output: a Driver layout of the General items.
  write_general_layout "$WORK/Driver.xml"
  sed -i 's/Header Mode="Export"/Header Mode="Driver"/; s/<Export\/>//' "$WORK/Driver.xml"
  /usr/bin/python3 - "$WORK/scenario.json" "$BUILD/Drivers/Output/DrvKelbrin/app/drvkelbrin" "$WORK/Driver.xml" <<'PY'
import json, struct, sys
names = "GUI_"
record = bytearray(776)
record[8:12] = bytes([127, 0, 0, 1])
record[24:28] = struct.pack("<i", 9)  # discard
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
    # The user has this long with the window before the controller ends the run.
    "commands": [{"code": 0}, {"code": 4}, {"code": 7, "delay_ms": 15000}],
}
json.dump(scenario, open(sys.argv[1], "w"))
PY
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
  click_button 'Output Message Wizard' Cancel
  wait_gone "the output message wizard" '$1=="window" && $2 ~ /Output Message Wizard/'
  snapshot Kelbrin kelbrin-window
  wait_program
  [ "$LAST_STATUS" = 0 ] || fail "the controller reported status $LAST_STATUS"
}

# The demo's sample project, made the current project of this run's
# settings, its layouts in the project's Export layouts folder and its
# database in the user's database list, as a user who recorded it has them.
make_sample_project() { # <project folder>
  local project=$1
  "$BUILD/programs/export/tarnik-sample" "$ROOT/layout/samples/SampleExport.xml" "$project" >"$WORK/sample.log" 2>&1 ||
    fail "tarnik-sample failed: $(cat "$WORK/sample.log")"
  mkdir -p "$project/Settings/Export"
  cp "$project"/Layouts/Sample{Beams,Export,Session,Survey,Track}.xml "$project/Settings/Export/"
  /usr/bin/python3 - "$KVE_CONFIG_HOME/settings.sqlite" "$project/Sample.kvp" <<'PY'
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
           (sys.argv[2].encode() + b"\0",))
db.commit()
PY
  mkdir -p "$KVE_DATA_HOME/KVE/Tovra"
  printf 'Batch\r\n%s\r\n' "$project/Database/Sample.db" >"$KVE_DATA_HOME/KVE/Tovra/Batch.txt"
}

WIZARD='^Tarnik - '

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
  click_button "$WIZARD" '&Next >'

  wait_for "the summary" '$1=="window" && $2 ~ /Summary/'
  snapshot Summary wizard-summary
  rm -f "$project"/Export/*
  click_button Summary Finish
  wait_for "the end of the export" '$1=="button" && $3=="Close" && $8==1'
  snapshot . wizard-finished
  # The end state's check boxes would open a file browser or viewer.
  local box
  for box in "Open folder with explorer" "View the results"; do
    if [ -n "$(map_lines "\$1==\"button\" && \$3==\"$box\" && \$9==1")" ]; then click_button . "$box"; fi
  done
  click_button . Close
  # Not repeated: the wizard ends.
  wait_for "the repeat question" '$1=="button" && $2=="Tarnik" && $3=="&No"'
  snapshot '^Tarnik$' wizard-repeat-question
  click_button '^Tarnik$' '&No'
  wait_program 0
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
  echo "layout \"$chosen\" wrote: $(ls "$WORK/wizard-export")"
}

