#!/usr/bin/env bash
# Compares the demo's exports of two runs (scripts/run-sample-export.sh),
# the build tree's against an installed suite's: byte for byte, apart from
# the first line of the P1/11 and P2/11 files (their creation time) and
# the demo folder's own path in the session file. Prints a line per
# difference and ends with status 1 when there is one, or when the runs
# did not both write the demo's eight exports.
#   scripts/compare-demo-exports.sh <demo folder of the build tree> <demo folder of the installed suite>
#                                   [<that folder's path as its run saw it>]
# (the last where the installed run saw another path, in a chroot say)
set -uo pipefail
BUILT=${1:?demo folder of the build tree}
INSTALLED=${2:?demo folder of the installed suite}
SEEN=${3:-$INSTALLED}
failed=0
compared=0
for built in "$BUILT/project/Export"/*; do
  name=$(basename "$built")
  installed=$INSTALLED/project/Export/$name
  [ -f "$installed" ] || { echo "the installed demo wrote no $name"; failed=1; continue; }
  case "$name" in
    *.p111 | *.p211)
      cmp -s <(tail -n +2 "$built") <(tail -n +2 "$installed") ||
        { echo "$name differs past its first line"; failed=1; } ;;
    *)
      cmp -s <(sed "s#$BUILT/#DEMO/#g" "$built") <(sed "s#$SEEN/#DEMO/#g" "$installed") ||
        { echo "$name differs: $(diff <(sed "s#$BUILT/#DEMO/#g" "$built") \
          <(sed "s#$SEEN/#DEMO/#g" "$installed") | head -n 6)"; failed=1; } ;;
  esac
  compared=$((compared + 1))
done
[ "$compared" -eq 8 ] || { echo "the demo wrote $compared exports, not eight"; failed=1; }
exit $failed
