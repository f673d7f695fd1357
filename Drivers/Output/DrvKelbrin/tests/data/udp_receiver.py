#!/usr/bin/python3
"""A UDP receiver on a loopback address for the driver's tests.

udp_receiver.py <address> <idle seconds> [<first wait seconds> [<copy file>]]
Prints the bound port on the first line, then one line per datagram:
the receive time in nanoseconds and the payload in hex. Each line goes to
the copy file as well as it comes, where the test controller waits for it. Ends after
<idle seconds> without a datagram (before the first one: after the first
wait, by default the idle time), or at once on the end marker the test
sends when its sender is done. Refuses any non-loopback address.
"""
import socket
import sys
import time

END_MARKER = b"KVE-RECEIVER-END"
address = sys.argv[1]
idle = float(sys.argv[2])
first = float(sys.argv[3]) if len(sys.argv) > 3 else idle
copy = open(sys.argv[4], "w") if len(sys.argv) > 4 else None
if not address.startswith("127."):
    sys.exit("udp_receiver: loopback addresses only")
receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
receiver.bind((address, 0))
receiver.settimeout(first)
print(receiver.getsockname()[1], flush=True)
while True:
    try:
        data, _ = receiver.recvfrom(70000)
        receiver.settimeout(idle)
    except socket.timeout:
        break
    if data == END_MARKER:
        break
    line = "%d %s" % (time.time_ns(), data.hex())
    print(line, flush=True)
    if copy:
        copy.write(line + "\n")
        copy.flush()
