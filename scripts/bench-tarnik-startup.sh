#!/usr/bin/env bash
# Tarnik's start-up as a user meets it: the wall time of `tarnik --help` and
# of a whole command-line export of the one-hour sample (ASCII layout), and
# the number of shared libraries each loads. A timed run, not a test: it
# prints the figures beside their targets (help 20 ms, export 60 ms).
#   scripts/bench-tarnik-startup.sh <build folder> [rounds]
# Measure the Release build (`./kve build` makes build/).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:?build folder}" && pwd)
ROUNDS=${2:-30}
BIN=$BUILD/programs/export
WORK=$(mktemp -d)
trap 'find /dev/shm -maxdepth 1 -name "kve.$(id -u).$KVE_IPC_NAMESPACE.*" -delete 2>/dev/null || true; rm -rf "$WORK"' EXIT
export KVE_CONFIG_HOME=$WORK/config KVE_DATA_HOME=$WORK/data KVE_COMMON_HOME=$WORK/common
export KVE_IPC_NAMESPACE=${KVE_IPC_NAMESPACE:+$KVE_IPC_NAMESPACE.}bench$$
# The command line, never the wizard.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
"$BIN/tarnik-sample" layout/samples/SampleExport.xml "$WORK/project" >/dev/null

/usr/bin/python3 - "$BIN/tarnik" "$WORK/project" "$ROUNDS" <<'PY'
import os, shutil, statistics, subprocess, sys, time

tarnik, project, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
export = os.path.join(project, "Export")
runs = {
    "tarnik --help": ([tarnik, "--help"], 20.0),
    "one-hour ASCII export": ([tarnik, os.path.join(project, "Layouts", "SampleExport.xml"),
                               os.path.join(project, "Database", "Sample.db")], 60.0),
}

def fresh_export():
    shutil.rmtree(export, ignore_errors=True)
    os.makedirs(export)

def libraries(command):
    env = dict(os.environ, LD_DEBUG="libs")
    err = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE).stderr
    return sum(1 for line in err.decode(errors="replace").splitlines() if "calling init: " in line)

times = {name: [] for name in runs}
# Interleaved rounds: a busy moment of the machine touches every run alike.
for _ in range(rounds):
    for name, (command, _target) in runs.items():
        fresh_export()
        start = time.perf_counter()
        status = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        times[name].append((time.perf_counter() - start) * 1000.0)
        if status != 0:
            sys.exit(f"{' '.join(command)} ended with status {status}")

for name, (command, target) in runs.items():
    fresh_export()
    t = times[name]
    verdict = "met" if statistics.median(t) <= target else "MISSED"
    print(f"{name:24s} min {min(t):7.1f}  median {statistics.median(t):7.1f}  max {max(t):7.1f} ms  "
          f"({libraries(command)} libraries)  target {target:.0f} ms: {verdict}")
PY
