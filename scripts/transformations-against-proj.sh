#!/usr/bin/env bash
# Every transformation of the EPSG dataset against PROJ, forward and
# reversed (the four shards of the geodesy check), and the counts summed:
#   scripts/transformations-against-proj.sh [build dir]   (default build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
program=$build/geodesy/wkt/kve_geodesy_wkt_tests
[ -x "$program" ] || { echo "$program is not built" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$program" --gtest_filter='EpsgTransformationsAgainstProj/*' >"$log" 2>&1 || status=$?
grep -E '^(\[ counts \]   agrees now|[0-9]+ [FR] \(method)' "$log" | sort -u || true
awk '/^\[ counts \]   refused [0-9]+: / { n = $5 + 0; sub(/^\[ counts \]   refused [0-9]+: /, ""); why[$0] += n }
     /^\[ counts \] [0-9]+ transformations, / {
       t += $4; d += $6; a += $8; r += $14; l += $16; w += $19 }
     END { for (k in why) printf "  refused %d: %s\n", why[k], k
           printf "%d transformations, %d directions: %d within 1 mm of PROJ, %d refused, %d listed apart, %d wrong with status OK\n", t, d, a, r, l, w }' "$log"
exit $status
