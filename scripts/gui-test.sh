#!/usr/bin/env bash
# Runs one GUI flow the way a user drives the program: an X server of its
# own (Xvfb, no window manager), the program on the xcb platform, real X
# mouse and key events (xdotool). The outcome is read from the files the
# program writes and from the map of its controls that it keeps for tests
# (KVE_GUI_TEST_MAP, ui/GuiTestMap.h). A PNG of the window at the flow's
# main step is kept in the flow's folder.
#   scripts/gui-test.sh <build folder> <flow>
# Flows: editor-remove, editor-cancel, editor-save-as-suffix, editor-unreadable, editor-sheets,
# editor-display-sheets, editor-defaults, editor-item-pages, editor-dialogs, editor-locale, editor-typed-comma,
# editor-small-screen, editor-pasted-comma, editor-paste-in-place, editor-file-name-keys, editor-keyboard-focus,
# editor-keys-only, editor-typed-on-a-choice, ordune-editor-exit, ordune-drag, ordune-dialogs,
# ordune-stopped-controller, ordune-locale,
# kelbrin-wizard, kelbrin-settings, kelbrin-add, kelbrin-locale, kelbrin-small-screen, kelbrin-wizard-non-ascii, tarnik-wizard-export, tarnik-wizard-ogp, tarnik-wizard-edit,
# tarnik-wizard-typed, tarnik-wizard-recheck, tarnik-wizard-keys, tarnik-wizard-dialogs, tarnik-window-locale,
# tarnik-wizard-names, tarnik-wizard-rows, tarnik-wizard-non-ascii, tarnik-wizard-unwritable, tarnik-wizard-no-geoid,
# tarnik-wizard-project-names.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:?build folder}" && pwd)
FLOW=${2:?flow}
WORK=$BUILD/gui-tests/$FLOW
rm -rf "$WORK"
mkdir -p "$WORK"

# Settings, data and the console event of this run only.
for variable in KVE_CONFIG_HOME XDG_CONFIG_HOME KVE_DATA_HOME KVE_COMMON_HOME KVE_DOCUMENTS_HOME; do
  mkdir -p "$WORK/$variable"
  export "$variable=$WORK/$variable"
done
export KVE_CONSOLE_EVENT_NAME=Console_Global_Settings.gui-$FLOW-$$
# Shared memory and events of this run under names of their own.
export KVE_IPC_NAMESPACE=gui-$FLOW-$$
export KVE_GUI_TEST_MAP=$WORK/map.txt
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
# The X client libraries keep caches for the life of the process.
export LSAN_OPTIONS=suppressions=$ROOT/scripts/gui-test-lsan.supp:print_suppressions=0
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

# shellcheck source=scripts/gui-test-lib.sh
source "$ROOT/scripts/gui-test-lib.sh"
# shellcheck source=scripts/gui-flows.sh
source "$ROOT/scripts/gui-flows.sh"

[ -n "${GUI_FLOWS_READ_WHOLE:-}" ] ||
  fail "no flow $FLOW: scripts/gui-flows.sh was read short (was it being written?), it now holds $(grep -c '^flow_' "$ROOT/scripts/gui-flows.sh") flows"
declare -F "flow_${FLOW//-/_}" >/dev/null || fail "no flow $FLOW"
# A flow that needs more than the X server checks it first (and may skip).
if declare -F "prepare_${FLOW//-/_}" >/dev/null; then "prepare_${FLOW//-/_}"; fi
start_x
"flow_${FLOW//-/_}"
echo "gui flow $FLOW passed (pictures in $WORK)"
