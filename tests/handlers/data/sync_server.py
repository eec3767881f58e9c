#!/usr/bin/env python3
"""A small calendar service for the sync tests, on 127.0.0.1 only.

GET    /calendar           all items as one VCALENDAR
PUT    /items/<uid>        stores one item (the body is a VEVENT or VTODO)
DELETE /items/<uid>        removes one item
GET    /slow               sends headers, then nothing (stalled transfer)
GET    /delay              the calendar, after 1.5 s
GET    /redirect-other     302 to the same server under another host name
GET    /redirect-file      302 to a file: address
GET    /echo-auth          whether an Authorization header arrived
GET    /hop?href=<url>     302 without Location, the target in an HREF="..." body
GET    /hop?location=<url> 302 to <url> (may be relative)
GET    /gzip?header=<name> the calendar gzip-compressed, announced by <name>
                           ("Content-Encoding" in any case)
POST   /control            form: items=<ics text>, unavailable=0|1, fail=<code>,
                           clock=<seconds the Date header is off from now>,
                           canned=<METHOD PATH STATUS [DEPTH], header lines, a blank line,
                           body>: that reply for every request of that method and path
                           (and Depth header, when given; any method, WebDAV ones
                           included), before anything else
GET    /control/log        one line per request: METHOD PATH AUTH(0|1)
GET    /control/request?n=<i>  the i-th request (negative: from the end) as its
                           header lines, a blank line and its body

Prints "PORT <n>" on its first line once it listens. With --tls DIR it
makes a self-signed certificate for 127.0.0.1 in DIR and serves HTTPS;
with --cert CERT KEY it serves HTTPS with that certificate.
"""
import gzip
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

STATE = {"items": {}, "unavailable": False, "fail": 0, "clock": 0, "log": [], "canned": {}, "requests": []}
LOCK = threading.RLock()


def calendar_text():
    with LOCK:
        body = "".join(STATE["items"].values())
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Server//EN\r\n" + body +
            "END:VCALENDAR\r\n")


def split_items(text):
    items, current = {}, None
    for line in text.replace("\r\n", "\n").split("\n"):
        if line in ("BEGIN:VEVENT", "BEGIN:VTODO"):
            current = [line]
        elif current is not None:
            current.append(line)
            if line in ("END:VEVENT", "END:VTODO"):
                uid = next((l[4:] for l in current if l.startswith("UID:")), None)
                rid = next((l for l in current if l.startswith("RECURRENCE-ID")), "")
                if uid:
                    items[uid + rid] = "\r\n".join(current) + "\r\n"
                current = None
    return items


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def date_time_string(self, timestamp=None):
        with LOCK:
            offset = STATE["clock"]
        return super().date_time_string((timestamp or time.time()) + offset)

    def record(self):
        with LOCK:
            STATE["log"].append("%s %s %d" % (self.command, self.path,
                                              1 if self.headers.get("Authorization") else 0))

    def reply(self, code, body=b"", content_type="text/plain"):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def try_canned(self):
        """Answers with a canned reply for this method and path, if one was set."""
        with LOCK:
            depth = self.headers.get("Depth")
            entry = STATE["canned"].get((self.command, self.path, depth),
                                        STATE["canned"].get((self.command, self.path, None)))
        if entry is None:
            return False
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        self.record()
        with LOCK:
            STATE["requests"].append(str(self.headers).encode() + b"\n" + body)
        status, headers, reply = entry
        self.send_response(status)
        for line in headers:
            # As written, so that tests can send lines such as "ETag:xyz".
            self._headers_buffer.append((line + "\r\n").encode("latin-1"))
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
        return True

    def do_DAV(self):
        if not self.try_canned():
            self.record()
            self.reply(404)

    do_PROPFIND = do_REPORT = do_OPTIONS = do_MKCALENDAR = do_DAV

    def refused(self):
        with LOCK:
            if STATE["unavailable"]:
                self.reply(503)
                return True
            if STATE["fail"] and self.command in ("PUT", "DELETE"):
                self.reply(STATE["fail"])
                return True
        return False

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length).decode("utf-8")

    def do_GET(self):
        if self.path == "/control/log":
            with LOCK:
                text = "\n".join(STATE["log"])
            return self.reply(200, text.encode())
        if self.path.startswith("/control/request?"):
            index = int(urllib.parse.parse_qs(self.path.partition("?")[2])["n"][0])
            with LOCK:
                requests = STATE["requests"]
                text = requests[index] if -len(requests) <= index < len(requests) else b""
            return self.reply(200, text)
        if self.try_canned():
            return
        self.record()
        if self.path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.flush()
            time.sleep(30)
            return
        if self.path == "/redirect-other":
            self.send_response(302)
            self.send_header("Location", "http://elsewhere.test:%d/echo-auth" % self.server.server_port)
            self.send_header("Content-Length", "0")
            return self.end_headers()
        if self.path == "/redirect-file":
            self.send_response(302)
            self.send_header("Location", "file:///etc/hostname")
            self.send_header("Content-Length", "0")
            return self.end_headers()
        route, _, query = self.path.partition("?")
        params = urllib.parse.parse_qs(query, keep_blank_values=True)
        if route == "/hop":
            self.send_response(302)
            body = b""
            if "href" in params:
                body = ('<html><a HREF="%s">moved</a></html>' % params["href"][0]).encode()
            else:
                self.send_header("Location", params["location"][0])
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            return self.wfile.write(body)
        if route == "/gzip":
            body = gzip.compress(calendar_text().encode())
            self.send_response(200)
            self.send_header(params["header"][0], "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            return self.wfile.write(body)
        if self.path == "/echo-auth":
            return self.reply(200, b"1" if self.headers.get("Authorization") else b"0")
        if self.refused():
            return
        if self.path == "/delay":
            time.sleep(1.5)
            return self.reply(200, calendar_text().encode(), "text/calendar")
        if self.path.split("?")[0] == "/calendar":
            return self.reply(200, calendar_text().encode(), "text/calendar")
        self.reply(404)

    def do_PUT(self):
        if self.try_canned():
            return
        self.record()
        text = self.body()
        if self.refused():
            return
        with LOCK:
            STATE["items"].update(split_items(text))
        self.reply(201)

    def do_DELETE(self):
        if self.try_canned():
            return
        self.record()
        if self.refused():
            return
        uid = urllib.parse.unquote(self.path[len("/items/"):])
        with LOCK:
            for key in [k for k in STATE["items"] if k == uid or k.startswith(uid + "RECURRENCE-ID")]:
                del STATE["items"][key]
        self.reply(204)

    def do_POST(self):
        form = urllib.parse.parse_qs(self.body(), keep_blank_values=True)
        with LOCK:
            if "items" in form:
                STATE["items"] = split_items(form["items"][0])
            if "unavailable" in form:
                STATE["unavailable"] = form["unavailable"][0] == "1"
            if "fail" in form:
                STATE["fail"] = int(form["fail"][0])
            if "clock" in form:
                STATE["clock"] = int(form["clock"][0])
            if "canned" in form:
                head, _, body = form["canned"][0].partition("\n\n")
                lines = head.split("\n")
                method, path, status, *depth = lines[0].split(" ")
                headers = [line for line in lines[1:] if line]
                STATE["canned"][(method, path, depth[0] if depth else None)] = (int(status), headers, body.encode())
        self.reply(200)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that give up on /slow are expected

    def server_bind(self):
        # HTTPServer would look up the host's full name, which may wait on DNS.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = "127.0.0.1", self.server_address[1]


def main():
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 4 and sys.argv[1] == "--cert":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    if len(sys.argv) == 3 and sys.argv[1] == "--tls":
        folder = sys.argv[2]
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
