#!/usr/bin/env python3
"""Xandikos (Debian's package) for the CalDAV tests, on 127.0.0.1.

usage: xandikos_server.py ROOT PORT [--no-ctag]

Serves ROOT with the default principal /user/ and its calendar
/user/calendars/calendar/, without authentication; the request log goes to
standard error. --no-ctag leaves out both collection tags (the calendar
server's and DAV's getctag), as several servers do: a client then learns of
changes from the entity tags alone.
"""
import sys

from xandikos import web


def without_collection_tags():
    original = web.XandikosApp.__init__

    def init(self, *args, **kwargs):
        original(self, *args, **kwargs)
        for name in ("{http://calendarserver.org/ns/}getctag", "{DAV:}getctag"):
            self.properties.pop(name, None)

    web.XandikosApp.__init__ = init


def main():
    args = sys.argv[1:]
    if "--no-ctag" in args:
        args.remove("--no-ctag")
        without_collection_tags()
    root, port = args
    web.main(["xandikos", "-d", root, "-l", "127.0.0.1", "-p", port, "--defaults"])


if __name__ == "__main__":
    main()
