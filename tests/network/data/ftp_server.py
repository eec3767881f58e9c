#!/usr/bin/env python3
"""An FTP peer for the network tests, on 127.0.0.1 only, with one user.

ftp_server.py ROOT USER PASSWORD [--tls CERT KEY] [--implicit]

Serves ROOT read-write. With --tls it offers explicit TLS (AUTH TLS); with
--implicit as well, every control connection starts with TLS. Prints
"PORT <n>" on its first line once it listens; SIGTERM stops it.
"""
import logging
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password = sys.argv[1:4]
    options = sys.argv[4:]
    logging.basicConfig(level=logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = FTPHandler
    if "--tls" in options:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        at = options.index("--tls")

        class SecureData(TLS_DTPHandler):
            # libcurl starts the data connection's handshake before it sends
            # the transfer command; the library's handler takes that early
            # read for a hang-up and closes the connection.
            def readable(self):
                if self._ssl_accepting:
                    return True
                return super().readable()

        class Secure(TLS_FTPHandler):
            certfile = options[at + 1]
            keyfile = options[at + 2]
            dtp_handler = SecureData
            # A client that forgets TLS must fail, not pass in plain text.
            tls_control_required = True
            tls_data_required = True

        handler = Secure
        if "--implicit" in options:
            class Implicit(Secure):
                # TLS before the greeting, as on port 990.
                def handle(self):
                    self.secure_connection(self.ssl_context)

                def handle_ssl_established(self):
                    Secure.handle(self)

            handler = Implicit
    handler.authorizer = authorizer
    handler.banner = "ready"
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    signal.signal(signal.SIGTERM, lambda *args: server.close_all() or sys.exit(0))
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
