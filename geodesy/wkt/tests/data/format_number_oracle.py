# Independent writing of WKT numbers for the tests: reads lines
# "<policy> <argument> <value as repr>" and prints the text each should get.
# policy b: balanced with <argument> extra decimals; f: fixed <argument>
# decimals; u<type>: unit based, <argument> the unit factor, no extra.
import math
import sys

def balanced(m, extra):
    if m <= 1e-16: d = 12
    elif m < 1e-5: d = 8
    elif m <= 1: d = 12
    elif m <= 1000: d = 10
    elif m <= 100000: d = 6
    elif m <= 1e8: d = 4
    else: d = 8
    return d + extra

def unit_based(m, unit_type, factor):
    if unit_type in (0, 10):
        return balanced(m, 0)
    tol = 1.5696105811844188e-11
    if unit_type in (1, 11): tol = 1e-4
    elif unit_type in (4, 14): tol = 5e-7
    x = -math.log10(tol / factor) - 0.5
    return int(math.floor(abs(x) + 0.5)) * (1 if x >= 0 else -1)

def text(v, decimals):
    m = abs(v)
    if m <= 1e-16:
        return "0"
    decimals = max(decimals, 0)
    if m < 1e-5 or m > 1e8:
        return "%.*e" % (decimals, v)
    s = "%.*f" % (decimals, v)
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    return s

out = []
for line in sys.stdin:
    policy, argument, value = line.split()
    v = float(value)
    if policy == "b":
        d = balanced(abs(v), max(int(argument), 0))
    elif policy == "f":
        d = int(argument)
    else:
        d = unit_based(abs(v), int(policy[1:]), float(argument))
    out.append(text(v, d))
sys.stdout.write("\n".join(out) + "\n")
