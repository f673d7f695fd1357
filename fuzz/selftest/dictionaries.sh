#!/usr/bin/env bash
# Every token list in fuzz/dict/ parses as libFuzzer parses it: one
# optional name=, then a quoted text whose only escapes are \\, \" and \xHH.
# libFuzzer stops at the first line it refuses and fuzzes nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python3 - "$here/../dict" <<'PY'
import pathlib, re, sys
entry = re.compile(r'^[ \t]*([A-Za-z0-9_]*=)?"((?:[^"\\]|\\\\|\\"|\\x[0-9A-Fa-f]{2})*)"[ \t]*$')
bad = 0
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.dict")):
    for number, line in enumerate(path.read_text(encoding="latin-1").splitlines(), 1):
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        if not entry.match(line):
            print(f"{path.name}:{number}: libFuzzer refuses {line!r}", file=sys.stderr)
            bad += 1
sys.exit(1 if bad else 0)
PY
echo "dictionaries parse"
