#!/usr/bin/python3
"""A UDP receiver on a loopback address for the driver's tests.

udp_receiver.py <address> <idle seconds>
Prints the bound port on the first line, then one line per datagram:
the receive time in nanoseconds and the payload in hex. Ends after
<idle seconds> without a datagram, or at once on the end marker the test
sends when its sender is done. Refuses any non-loopback address.
"""
import socket
import sys
import time

END_MARKER = b"KVE-RECEIVER-END"
address = sys.argv[1]
idle = float(sys.argv[2])
if not address.startswith("127."):
    sys.exit("udp_receiver: loopback addresses only")
receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
receiver.bind((address, 0))
receiver.settimeout(idle)
print(receiver.getsockname()[1], flush=True)
while True:
    try:
        data, _ = receiver.recvfrom(70000)
    except socket.timeout:
        break
    if data == END_MARKER:
        break
    print(time.time_ns(), data.hex(), flush=True)
