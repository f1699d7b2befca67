"""A throw-away FTP server for the exchange tests.

Serves ROOT on 127.0.0.1 on a port the system picks and prints that port on
the first line of standard output once it is listening. Anonymous users may
read everywhere and write only into ROOT/incoming. With --user NAME:PASS only
that account exists, so an anonymous login is refused. With --stall-downloads
every download stops after its first bytes, as if the server had hung.
"""

import argparse
import logging
import os
import sys
import warnings

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class StallingHandler(FTPHandler):
    def ftp_RETR(self, file):
        self.respond("150 File status okay. About to open data connection.")
        if self.data_channel is not None:
            self.data_channel.push(b"word\tpartial")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--user")
    parser.add_argument("--stall-downloads", action="store_true")
    args = parser.parse_args()

    logging.basicConfig(level=logging.CRITICAL)
    # Writable /incoming for anonymous users is the point of this server.
    warnings.simplefilter("ignore", RuntimeWarning)
    root = os.path.abspath(args.root)
    authorizer = DummyAuthorizer()
    if args.user:
        name, password = args.user.split(":", 1)
        authorizer.add_user(name, password, root, perm="elr")
    else:
        authorizer.add_anonymous(root, perm="elr")
        incoming = os.path.join(root, "incoming")
        if os.path.isdir(incoming):
            authorizer.override_perm("anonymous", incoming, perm="elrw", recursive=True)

    handler = StallingHandler if args.stall_downloads else FTPHandler
    handler.authorizer = authorizer
    handler.banner = "test server ready"
    # Refused logins are answered at once, not after the usual pause.
    handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    sys.stdout.close()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
