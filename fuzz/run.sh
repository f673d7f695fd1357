#!/usr/bin/env bash
# Builds the libFuzzer programs into build-fuzz/ (clang, ASan, UBSan) and runs them.
#   fuzz/run.sh TARGET|all MINUTES   fuzz one target, or every target side by side
#                                    (MINUTES may be seconds: 30s); a target that
#                                    finds something or executes nothing fails
#   fuzz/run.sh merge TARGET|all     merge what was found into fuzz/corpus/<target>
#   fuzz/run.sh list                 name the targets
# Inputs found go to build-fuzz/corpus/<target>, crashes to build-fuzz/findings/<target>
# (a round's own: those of earlier rounds move to build-fuzz/findings-earlier/<target>),
# logs to build-fuzz/logs/<target>.log. KVE_FUZZ_JOBS targets run at once (default: one per core);
# KVE_FUZZ_FLAGS adds libFuzzer options (e.g. "-fork=1 -ignore_crashes=1" to go on past a finding).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=$PWD
BUILD=$ROOT/build-fuzz
JOBS=${KVE_JOBS:-$(nproc)}
PARALLEL=${KVE_FUZZ_JOBS:-$(nproc)}
MAX_SEEDS=64
LIMITS=(-rss_limit_mb=2048 -malloc_limit_mb=512)

max_len() { # the target's largest input: fuzz/seed-sizes.txt, else 16384
  awk -v t="$1" '$1 == t { print $2; found = 1 } END { if (!found) print 16384 }' "$ROOT/fuzz/seed-sizes.txt"
}

time_limit() { # the seconds one input may take: fuzz/time-limits.txt, else 10
  awk -v t="$1" '$1 == t { print $2; found = 1 } END { if (!found) print 10 }' "$ROOT/fuzz/time-limits.txt" 2>/dev/null ||
    echo 10
}

targets() { sed -n 's/^kve_fuzz_target(\([a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt; }

build() {
  local flags="-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
  export CCACHE_BASEDIR=$ROOT
  # -O1 with the checks (no NDEBUG): what libFuzzer's own builds use;
  # static libraries, so that the coverage and the checks sit in one program.
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVE_BUILD_TESTS=OFF -DKVE_FUZZ=ON -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS_RELEASE=-O1 -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined,float-cast-overflow" >/dev/null
  local programs=()
  for t in "$@"; do programs+=("fuzz_$t"); done
  cmake --build "$BUILD" -j "$JOBS" --target "${programs[@]}"
}

# Targets that read a dataset the project makes (./kve setup), not one it ships.
needs_dataset() { [ "$1" = epsg_rows ] && [ ! -f "$ROOT/data/geodesy/EPSGGeodeticDataset.db" ]; }

fuzz_one() { # <target> <minutes>
  local t=$1 seconds
  if needs_dataset "$t"; then
    echo "$t: not run, the EPSG dataset data/geodesy/EPSGGeodeticDataset.db is missing: run ./kve setup"
    return 1
  fi
  case $2 in *s) seconds=${2%s} ;; *) seconds=$(($2 * 60)) ;; esac
  local dict=()
  # Folders and files by absolute path: a target may change its directory.
  [ -f "$ROOT/fuzz/dict/$t.dict" ] && dict=(-dict="$ROOT/fuzz/dict/$t.dict")
  mkdir -p "$BUILD/corpus/$t" "$BUILD/findings/$t" "$BUILD/logs"
  # What an earlier round found is kept aside, not reported again.
  if [ -n "$(ls -A "$BUILD/findings/$t")" ]; then
    local earlier
    earlier="$BUILD/findings-earlier/$t/$(date +%Y%m%dT%H%M%S.%N)"
    mkdir -p "$earlier"
    mv "$BUILD/findings/$t"/* "$BUILD/findings/$t"/.[!.]* "$earlier"/ 2>/dev/null || true
  fi
  local start
  start=$(find "$ROOT/fuzz/corpus/$t" "$BUILD/corpus/$t" -type f 2>/dev/null | wc -l)
  echo "$t: $start inputs at start" >"$BUILD/logs/$t.log"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "$BUILD/fuzz/fuzz_$t" "${LIMITS[@]}" -timeout="$(time_limit "$t")" -max_len="$(max_len "$t")" "${dict[@]}" -max_total_time=$seconds -print_final_stats=1 ${KVE_FUZZ_FLAGS:-} \
    -artifact_prefix="$BUILD/findings/$t/" "$BUILD/corpus/$t" "$ROOT/fuzz/corpus/$t" >>"$BUILD/logs/$t.log" 2>&1 || true
  # With -ignore_crashes the exit status says nothing: the findings folder does.
  # A target that executed no input (a dictionary libFuzzer refuses, a seed
  # folder it cannot read) fuzzed nothing: that fails as a finding does.
  local runs status=0
  runs=$(executions "$t")
  if [ -n "$(ls -A "$BUILD/findings/$t")" ]; then
    echo "$t: FINDING (see $BUILD/logs/$t.log, $BUILD/findings/$t)"
    status=1
  elif [ "${runs:-0}" -eq 0 ]; then
    echo "$t: FAILED, no input executed (see $BUILD/logs/$t.log)"
    status=1
  else
    echo "$t: done, $runs executions"
  fi
  summary "$t"
  return $status
}

executions() { # libFuzzer's own count of the inputs it ran (its final stats)
  local n
  n=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$BUILD/logs/$1.log" | tail -1)
  # With -fork the jobs keep their stats: the parent's last "#N: cov: ..." line counts them all.
  [ -n "$n" ] || n=$(sed -n 's/^#\([0-9][0-9]*\): cov: .*/\1/p' "$BUILD/logs/$1.log" | tail -1)
  echo "$n"
}

summary() { # the last status line: inputs, coverage, corpus
  local line
  line=$(grep -E '^#[0-9]+' "$BUILD/logs/$1.log" | tail -1 || true)
  echo "$1: $(head -1 "$BUILD/logs/$1.log" | cut -d: -f2) | $line"
}

merge_one() { # keeps the merged corpus when it stays within the seed limits
  local t=$1 merged=$BUILD/merged/$t
  rm -rf "$merged"; mkdir -p "$merged" "$BUILD/logs"
  local limit
  limit=$(max_len "$t")
  "$BUILD/fuzz/fuzz_$t" "${LIMITS[@]}" -timeout="$(time_limit "$t")" -max_len="$limit" -merge=1 "$merged" "$ROOT/fuzz/corpus/$t" "$BUILD/corpus/$t" \
    >"$BUILD/logs/$t.merge.log" 2>&1
  local n big
  n=$(find "$merged" -type f | wc -l)
  big=$(find "$merged" -type f -size +"$limit"c | wc -l)
  if [ "$n" -le $MAX_SEEDS ] && [ "$big" -eq 0 ]; then
    rm -rf "fuzz/corpus/$t"; cp -r "$merged" "fuzz/corpus/$t"
    echo "$t: corpus replaced by $n merged inputs"
  else
    echo "$t: merged corpus has $n inputs ($big too large): seeds kept"
  fi
}

# Sourced (by the script's own test), it only defines the functions.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

cmd=${1:-help}
case "$cmd" in
  list) targets ;;
  merge)
    what=${2:?target or all}
    list=$([ "$what" = all ] && targets || echo "$what")
    build $list
    for t in $list; do merge_one "$t"; done ;;
  help|-h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' ;;
  *)
    minutes=${2:?minutes}
    list=$([ "$cmd" = all ] && targets || echo "$cmd")
    build $list
    export -f fuzz_one summary max_len time_limit executions needs_dataset
    export BUILD ROOT
    export LIMITS_TEXT="${LIMITS[*]}"
    # xargs exits non-zero when any target failed.
    printf '%s\n' $list | xargs -P "$PARALLEL" -I{} bash -c 'LIMITS=($LIMITS_TEXT); fuzz_one {} '"$minutes" ;;
esac
