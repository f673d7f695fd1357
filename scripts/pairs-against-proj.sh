#!/usr/bin/env bash
# Every system of the EPSG dataset by pair against PROJ's answer by pair
# (the eight shards of the pair check), and the systems on a prime meridian
# off Greenwich to what their twins on Greenwich reach (the two shards of
# the meridian check), and regional projected systems to projected and
# geographic ones on other datums (the regional check), and every WGS 84
# realisation and ITRF or IGS frame to and from every system of a datum a
# time-dependent transformation links and of that datum's ensemble (ETRS89
# of the ETRFs), at three epochs (the dynamic check,
# every pair where CTest takes a sample), each family's counts summed apart:
#   scripts/pairs-against-proj.sh [build dir]   (default build-release)
# DYNAMIC_SAMPLE=n takes every nth pair of the dynamic check (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
program=$build/geodesy/wkt/kve_geodesy_wkt_tests
[ -x "$program" ] || { echo "$program is not built" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log" "$log".*' EXIT
status=0
: >"${PAIRS_WRONG:-/dev/null}"
: >"${PAIRS_HELD:-/dev/null}"

# Runs the suite's shards side by side and prints their counts summed.
sweep() {
  local suite=$1 shards=$2 shard
  : >"$log"
  for ((shard = 0; shard < shards; ++shard)); do
    "$program" --gtest_filter="$suite/*/$shard" >"$log.$shard" 2>&1 &
  done
  wait || true
  for ((shard = 0; shard < shards; ++shard)); do
    grep -q '^\[  PASSED  \] 1 test' "$log.$shard" || status=1
    cat "$log.$shard" >>"$log"; rm -f "$log.$shard"
  done
  grep -E '^\[ counts \]   agrees now' "$log" | sort -u || true
  grep -E '^[0-9]+ [0-9]+: ' "$log" >>"${PAIRS_WRONG:-/dev/null}" || true
  grep -E '^\[ refused \]' "$log" || true
  # Refusals where PROJ's operation holds the point: counted by reason, each
  # point with its reason in PAIRS_HELD when set.
  grep -E '^\[ held \] ' "$log" | sed 's/^\[ held \] //' >"$log.held" || true
  sed -E 's/^[^:]*: //' "$log.held" | sort | uniq -c | sort -rn | sed 's/^ */[ held ] /' || true
  cat "$log.held" >>"${PAIRS_HELD:-/dev/null}"; rm -f "$log.held"
  awk '/^\[ counts \] [0-9]+ pairs, / {
         gsub(/[,;:()]/, "")
         p += $4; r += $6; a += $13; mm += $17; m += $23; h += $28; rs += $33
         pt += $38; pa += $40; pr += $44; ph += $49; pb += $57; po += $67; pu += $69; l += $77; w += $81 }
       END { printf "%d pairs, %d where PROJ has a real operation: %d within 1 mm, %d more than 1 mm off, %d more than 1 m, %d more than 100 m, %d refused at a point\n", p, r, a, mm, m, h, rs
             printf "%d points: %d within 1 mm, %d refused where PROJ answers (%d where its operation'"'"'s area holds the point), %d refused where PROJ has only a ballpark or none, %d off, %d on a source PROJ does not build\n", pt, pa, pr, ph, pb, po, pu
             printf "%d pairs listed apart, %d wrong with status OK\n", l, w }' "$log"
}

echo "== Every system towards WGS 84, and the geographic systems the dataset links =="
sweep EpsgPairsAgainstProj 8
echo "== Systems off Greenwich to what their twins on Greenwich reach, both ways =="
sweep MeridianPairsAgainstProj 2
echo "== Regional projected systems across datums, both ways =="
sweep RegionalPairsAgainstProj 1

# The dynamic check's shards, four at a time; its counts summed, each pair
# listed apart with its reason and worst, the refusals where PROJ answers
# counted by reason.
dynamic() {
  local shard
  : >"$log"
  for ((shard = 0; shard < 8; ++shard)); do
    KVE_DYNAMIC_PAIRS_SAMPLE=${DYNAMIC_SAMPLE:-1} \
      "$program" --gtest_filter="DynamicFramePairsAgainstProj/DynamicFramePairsShard.*/$shard" >"$log.$shard" 2>&1 &
    ((shard % 4 != 3)) || wait || true
  done
  wait || true
  for ((shard = 0; shard < 8; ++shard)); do
    grep -q '^\[  PASSED  \] 1 test' "$log.$shard" || status=1
    cat "$log.$shard" >>"$log"; rm -f "$log.$shard"
  done
  grep -E '^\[ apart \] ' "$log" | sort -u || true
  grep -E '^\[ agrees now \] ' "$log" || true
  grep -E '^\[ held \] ' "$log" | sed 's/^\[ held \] //' >"$log.held" || true
  sed -E 's/^[^:]*: //; s/\(west [^)]*\)//g' "$log.held" | sort | uniq -c | sort -rn | sed 's/^ */[ held ] /' || true
  cat "$log.held" >>"${PAIRS_HELD:-/dev/null}"; rm -f "$log.held"
  grep -E ' -> .*: ours ' "$log" >>"${PAIRS_WRONG:-/dev/null}" || true
  awk '/^\[ dynamic \] / {
         gsub(/[,();]/, "")
         p += $4; pt += $6; a += $8; r += $12; b += $17; o += $27; w += $32; wl += $37; l += $41 }
       END { printf "%d pairs at an epoch, %d points: %d within 1 mm, %d refused where PROJ answers, %d refused where PROJ has only a ballpark or none, %d refused outside its areas\n", p, pt, a, r, b, o
             printf "%d pairs listed apart, %d off with status OK in them, %d wrong with status OK\n", l, wl, w - wl }' "$log"
}

echo "== WGS 84 realisations and ITRF/IGS frames to and from the frames a time-dependent transformation links and their ensembles, at three epochs =="
dynamic
exit $status
