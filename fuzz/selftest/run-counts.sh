#!/usr/bin/env bash
# run.sh passes a target only when libFuzzer executed inputs and found
# nothing: a target that stopped before its first input (a dictionary it
# refused) or crashed fails, and so does the whole run. Stand-in fuzzers
# print what libFuzzer prints in each case.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../run.sh"
BUILD=$(mktemp -d)
trap 'rm -rf "$BUILD"' EXIT
mkdir -p "$BUILD/fuzz"
failures=0
# name | what the stand-in prints | leaves a finding | run.sh passes | its line says
while IFS='|' read -r name output finding passes says; do
  cat >"$BUILD/fuzz/fuzz_$name" <<STUB
#!/usr/bin/env bash
printf '$output'
for arg in "\$@"; do
  case "\$arg" in -artifact_prefix=*) [ $finding = yes ] && touch "\${arg#-artifact_prefix=}crash-1" ;; esac
done
exit 0
STUB
  chmod +x "$BUILD/fuzz/fuzz_$name"
  status=0
  line=$(fuzz_one "$name" 0) || status=$?
  if { [ "$passes" = yes ] && [ $status -ne 0 ]; } || { [ "$passes" = no ] && [ $status -eq 0 ]; } ||
     [[ "$line" != *"$says"* ]]; then
    echo "$name: status $status, said: $line" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
ran|#2 INITED cov: 5\n#4096 DONE cov: 9\nstat::number_of_executed_units: 4096\n|no|yes|done, 4096 executions
refused_dictionary|ParseDictionaryFile: error in line 1\n|no|no|no input executed
ran_none|stat::number_of_executed_units: 0\n|no|no|no input executed
crashed|==1==ERROR: AddressSanitizer: heap-buffer-overflow\nstat::number_of_executed_units: 17\n|yes|no|FINDING
forked|INFO: -fork=1: fuzzing in separate process(s)\n#1024: cov: 9 ft: 12 corp: 4 exec/s 512 oom/timeout/crash: 0/0/0 time: 2s job: 1 dft_time: 0\n#5000: cov: 9 ft: 12 corp: 4 exec/s 990 oom/timeout/crash: 0/0/0 time: 6s job: 2 dft_time: 0\nINFO: fuzzed for 6 seconds, wrapping up soon\n|no|yes|done, 5000 executions
CASES
# A finding of an earlier round is not this round's: it is kept aside and
# the round that finds nothing passes.
mkdir -p "$BUILD/findings/ran"
touch "$BUILD/findings/ran/crash-earlier"
status=0
line=$(fuzz_one ran 0) || status=$?
if [ $status -ne 0 ] || [[ "$line" == *FINDING* ]] || [ -z "$(find "$BUILD/findings-earlier/ran" -name crash-earlier)" ]; then
  echo "an earlier round's finding: status $status, said: $line" >&2
  failures=$((failures + 1))
fi
# A target whose dataset ./kve setup makes is not run without it, and says so.
ROOT=$BUILD
status=0
line=$(fuzz_one epsg_rows 0) || status=$?
if [ $status -eq 0 ] || [[ "$line" != *"run ./kve setup"* ]] || [ -e "$BUILD/logs/epsg_rows.log" ]; then
  echo "epsg_rows without its dataset: status $status, said: $line" >&2
  failures=$((failures + 1))
fi
[ $failures -eq 0 ] || exit 1
echo "run.sh counts executions"
