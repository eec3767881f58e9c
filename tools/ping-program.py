#!/usr/bin/env python3
"""Times how long the running program's GUI thread takes to answer its
request socket, for tools/measure-program.sh.

    ping-program.py SOCKET OUTPUT [INTERVAL_MS]

Every INTERVAL_MS (default 100) it opens the socket and asks for a topic the
program does not serve; the program accepts the connection and refuses the
topic on its GUI thread, so the time until that refusal arrives is how long
that thread had left to run before it turned to its events. Each answer
appends "<sent, ms since 1970> <waited, ms>" to OUTPUT; a ping that gets no
answer within 60 s is written with the wait so far. Ends on SIGTERM or
SIGINT, or when the socket is gone.

The longest wait over a span is the longest stop of the GUI thread in it,
read short by up to one interval: a stop that began just after a ping is
met by the next one.
"""
import signal
import socket
import struct
import sys
import time

# The request protocol: a one-byte code, then a string as a little-endian
# 32-bit length and its UTF-8 bytes. The server answers a connect with
# its code (10) or with "failed" (9).
IPC_CONNECT = 10
TOPIC = b"measure-ping"
REQUEST = bytes([IPC_CONNECT]) + struct.pack("<I", len(TOPIC)) + TOPIC
LONGEST_WAIT_S = 60

running = True


def stop(_signum, _frame):
    global running
    running = False


def ping(path):
    """The wait in ms until the program answered, or None when the socket
    cannot be reached."""
    sent = time.monotonic()
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as sock:
        sock.settimeout(LONGEST_WAIT_S)
        try:
            sock.connect(path)
            sock.sendall(REQUEST)
            sock.recv(1)
        except socket.timeout:
            pass
        except OSError:
            return None
    return (time.monotonic() - sent) * 1000


def main():
    path, output = sys.argv[1], sys.argv[2]
    interval = (float(sys.argv[3]) if len(sys.argv) > 3 else 100) / 1000
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    with open(output, "a", buffering=1) as out:
        while running:
            sent = time.time()
            waited = ping(path)
            if waited is None:
                break
            out.write("%.0f %.1f\n" % (sent * 1000, waited))
            rest = interval - waited / 1000
            if rest > 0 and running:
                time.sleep(rest)


if __name__ == "__main__":
    main()
