"""A throw-away FTP server for the exchange tests.

Serves ROOT on 127.0.0.1 on a port the system picks and prints that port on
the first line of standard output once it is listening. Anonymous users may
read everywhere and write (overwriting too) only into ROOT/incoming. With
--user NAME:PASS only that account exists, so an anonymous login is refused.
The other options make it misbehave the way real servers do:
  --stall-downloads   every download stops after its first bytes
  --trickle BYTES     every download is sent at BYTES a second
  --endless-listing   a name listing never ends
  --no-size           SIZE is not implemented
  --size-answer TEXT  SIZE answers "213 TEXT" for every file, whatever it holds
  --close-on-greeting the server closes each connection right after its greeting
  --refuse-data PORT  passive mode names PORT, where nothing listens
"""

import argparse
import logging
import os
import sys
import warnings

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class EndlessNames:
    """A producer of names that never runs dry."""

    def __init__(self):
        self.n = 0

    def more(self):
        chunk = "".join("name%09d\r\n" % (self.n + i) for i in range(1000))
        self.n += 1000
        return chunk.encode("ascii")


class TrickleDTPHandler(ThrottledDTPHandler):
    """Throttles downloads only; listings come at full speed."""

    def send(self, data):
        if getattr(self, "cmd", None) != "RETR":
            return super(ThrottledDTPHandler, self).send(data)
        return super().send(data)


def make_handler(args):
    class Handler(FTPHandler):
        def handle(self):
            super().handle()
            if args.close_on_greeting:
                self.close_when_done()

        def ftp_PASV(self, line):
            if args.refuse_data:
                port = args.refuse_data
                self.respond("227 Entering passive mode (127,0,0,1,%d,%d)." % (port >> 8, port & 255))
                return None
            return super().ftp_PASV(line)

        def ftp_EPSV(self, line):
            if args.refuse_data:
                self.respond("229 Entering extended passive mode (|||%d|)." % args.refuse_data)
                return None
            return super().ftp_EPSV(line)

        def ftp_RETR(self, file):
            if args.stall_downloads:
                self.respond("150 File status okay. About to open data connection.")
                if self.data_channel is not None:
                    self.data_channel.push(b"word\tpartial")
                return None
            return super().ftp_RETR(file)

        def ftp_NLST(self, path):
            if args.endless_listing:
                self.push_dtp_data(EndlessNames(), isproducer=True, cmd="NLST")
                return path
            return super().ftp_NLST(path)

        def ftp_SIZE(self, path):
            if args.no_size:
                self.respond("502 Command not implemented.")
                return None
            if args.size_answer is not None:
                self.respond("213 %s" % args.size_answer)
                return None
            return super().ftp_SIZE(path)

    if args.trickle:
        TrickleDTPHandler.write_limit = args.trickle
        Handler.dtp_handler = TrickleDTPHandler
    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--user")
    parser.add_argument("--stall-downloads", action="store_true")
    parser.add_argument("--trickle", type=int)
    parser.add_argument("--endless-listing", action="store_true")
    parser.add_argument("--no-size", action="store_true")
    parser.add_argument("--size-answer")
    parser.add_argument("--close-on-greeting", action="store_true")
    parser.add_argument("--refuse-data", type=int)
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

    handler = make_handler(args)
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
