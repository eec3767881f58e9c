#!/usr/bin/env python3
"""A small stand-in for the Google sign-in, Calendar and Tasks services, on
127.0.0.1 only, for the Google tests. Serves HTTPS with --cert CERT KEY
(the tests' CA made the certificate), else plain HTTP.

GET  /o/oauth2/auth?...        consent page: one big "Allow" button that
                               leads to /approve; the page also names the
                               redirect address with the code (id="redirect");
                               its redirect_uri, state and code_challenge are
                               kept for /approve and the token exchange
GET  /approve                  with a loopback redirect_uri (http://127.0.0.1:
                               <port>) a 302 to it with code and state, as
                               the service does; otherwise a page titled
                               "Success code=<code>"
POST /o/oauth2/token           grant_type=authorization_code (code) or
                               refresh_token; client id and secret checked;
                               a code of an authorise request with a
                               code_challenge needs the S256 code_verifier and
                               the same redirect_uri; a wrong code or token,
                               or revoke=1: 400 {"error": "invalid_grant"}
GET  /calendar/v3/users/me/calendarList
GET  /calendar/v3/colors       both need "Authorization: Bearer <token>" and
                               key=<API key>; gzip when asked and gzip=1
POST /control                  form: code=, calendars=<JSON items>,
                               colors=<JSON>, revoke=0|1, unauthorized=<n>
                               (the next n API calls answer 401),
                               stall=0|1 (API calls send headers, then
                               nothing), gsessionid=<value> (API calls
                               without it get a 302 naming it), gzip=0|1,
                               refresh=0|1 (code exchange gives a refresh token)
GET  /control/log              one line per request: METHOD PATH AUTH(0|1)
                               and, for the token endpoint, the grant
GET  /control/body             the raw form of the last token request
/tasks/v1/...                  the Tasks API, google_tasks.py
The events collection and its switches: google_events.py.

Prints "PORT <n>" once it listens.
"""
import base64
import gzip
import hashlib
import json
import os
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import google_tasks  # the Tasks API, in its own module beside this one
from google_events import Events

# The build's keys when the tests pass them (a packager's build), else the placeholders.
CLIENT_ID = os.environ.get("PLUMETRA_KEY_GOOGLE_CLIENT_ID", "870455281734.apps.googleusercontent.com")
CLIENT_SECRET = os.environ.get("PLUMETRA_KEY_GOOGLE_CLIENT_SECRET", "Tb7kWm-Rp2NcYv5LdJf8GsQu")
API_KEY = os.environ.get("PLUMETRA_KEY_GOOGLE_API_KEY", "Qm3vTr8yLp-KdW2nXc_7HbZj5Ft9Rg4Ks6VeJ1a")

STATE = {
    "code": "4/0Ab+cd/ef=gh",
    "refresh": "1//rt-" + str(int(time.time())),
    "access": "",
    "issued": 0,
    "calendars": [],
    "colors": {"kind": "calendar#colors", "event": {}},
    "revoke": False,
    "unauthorized": 0,
    "stall": False,
    "gsessionid": "",
    "gzip": False,
    "give_refresh": True,
    "log": [],
    "body": "",
    "authorise": {},  # the last authorise request's parameters
}
LOCK = threading.RLock()
EVENTS = Events()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, extra=""):
        with LOCK:
            if self.headers.get("If-Match"):
                extra += " If-Match: " + self.headers.get("If-Match")
            STATE["log"].append("%s %s %d%s" % (self.command, self.path,
                                                1 if self.headers.get("Authorization") else 0, extra))

    def reply(self, code, body=b"", content_type="text/plain", headers=()):
        compress = False
        with LOCK:
            compress = STATE["gzip"] and "gzip" in (self.headers.get("Accept-Encoding") or "")
        if compress and body:
            body = gzip.compress(body)
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        if compress and body:
            self.send_header("content-encoding", "gzip")
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def json_reply(self, code, value, headers=()):
        self.reply(code, json.dumps(value, separators=(",", ":")).encode(), "application/json", headers)

    def form(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length).decode("utf-8")
        return raw, urllib.parse.parse_qs(raw, keep_blank_values=True)

    def do_GET(self):
        if self.path.startswith(("/tasks/v1/", "/control/tasks")):
            return google_tasks.serve(self, STATE, LOCK)
        route, _, query = self.path.partition("?")
        params = urllib.parse.parse_qs(query, keep_blank_values=True)
        if route == "/control/log":
            with LOCK:
                text = "\n".join(STATE["log"])
            return self.reply(200, text.encode())
        if route == "/control/events":
            return self.reply(200, EVENTS.dump().encode(), "application/json")
        if route == "/control/written":
            return self.reply(200, EVENTS.written.encode(), "application/json")
        if route == "/control/body":
            with LOCK:
                text = STATE["body"]
            return self.reply(200, text.encode())
        self.record()
        if route == "/o/oauth2/auth":
            with LOCK:
                code = STATE["code"]
                STATE["authorise"] = {name: values[0] for name, values in params.items()}
            redirect = self.redirect_with_code(code)
            page = ("<html><head><title>Consent</title></head>"
                    "<body style='margin:0'><form action='/approve' method='get'>"
                    "<button style='width:100%%;height:100vh;font-size:40px'>Allow Plumetra</button>"
                    "</form><p id='redirect'>%s</p></body></html>") % redirect
            return self.reply(200, page.encode(), "text/html")
        if route == "/approve":
            with LOCK:
                code = STATE["code"]
                target = STATE["authorise"].get("redirect_uri", "")
            if target.startswith("http://127.0.0.1:"):
                return self.reply(302, b"", "text/plain", [("Location", self.redirect_with_code(code))])
            page = "<html><head><title>Success code=%s</title></head><body>Done</body></html>" % code
            return self.reply(200, page.encode(), "text/html")
        if route.startswith("/calendar/v3/"):
            return self.api(route, params)
        self.reply(404)

    def redirect_with_code(self, code):
        with LOCK:
            authorise = dict(STATE["authorise"])
        target = authorise.get("redirect_uri", "")
        if not target.startswith("http://127.0.0.1:"):
            return "http://localhost/?code=%s&scope=calendar" % urllib.parse.quote(code, safe="")
        query = {"code": code, "scope": authorise.get("scope", "")}
        if "state" in authorise:
            query["state"] = authorise["state"]
        return target + "?" + urllib.parse.urlencode(query, quote_via=urllib.parse.quote)

    def api(self, route, params):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if self.command in ("POST", "PUT") else b""
        with LOCK:
            access, stall = STATE["access"], STATE["stall"]
            session = STATE["gsessionid"]
        if stall:
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.flush()
            time.sleep(30)
            # Hangs up short of the promised body, so a client without a low-speed
            # limit fails here (not by timing out) instead of waiting for ever.
            self.close_connection = True
            return
        if params.get("key", [""])[0] != API_KEY:
            return self.json_reply(400, {"error": {"code": 400, "message": "Bad Request"}})
        if session and params.get("gsessionid", [""])[0] != session:
            target = "https://127.0.0.1:%d%s&gsessionid=%s" % (self.server.server_port, self.path, session)
            return self.reply(302, b"", "text/plain", [("Location", target)])
        with LOCK:
            refuse = STATE["unauthorized"] > 0
            if refuse:
                STATE["unauthorized"] -= 1
        if refuse or not access or self.headers.get("Authorization") != "Bearer " + access:
            return self.json_reply(401, {"error": {"code": 401, "message": "Invalid Credentials"}})
        if route == "/calendar/v3/users/me/calendarList":
            with LOCK:
                items = STATE["calendars"]
            return self.json_reply(200, {"kind": "calendar#calendarList", "items": items})
        if route == "/calendar/v3/colors":
            with LOCK:
                colors = STATE["colors"]
            return self.json_reply(200, colors)
        answer = EVENTS.handle(self.command, route, params, body, self.headers.get("If-Match"))
        if answer is not None:
            status, value = answer
            if isinstance(value, bytes):
                return self.reply(status, value, "text/html" if value else "text/plain")
            return self.json_reply(status, value)
        self.json_reply(404, {"error": {"code": 404, "message": "Not Found"}})

    def write_request(self):
        route, _, query = self.path.partition("?")
        self.record()
        if not route.startswith("/calendar/v3/"):
            return self.reply(404)
        self.api(route, urllib.parse.parse_qs(query, keep_blank_values=True))

    def token(self):
        raw, form = self.form()
        grant = form.get("grant_type", [""])[0]
        self.record(" " + grant)
        with LOCK:
            STATE["body"] = raw
            if (form.get("client_id", [""])[0] != CLIENT_ID or
                    form.get("client_secret", [""])[0] != CLIENT_SECRET):
                return self.json_reply(401, {"error": "invalid_client"})
            if STATE["revoke"]:
                return self.json_reply(400, {"error": "invalid_grant"})
            authorise = STATE["authorise"]
            if grant == "authorization_code" and authorise.get("code_challenge"):
                verifier = form.get("code_verifier", [""])[0].encode()
                challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier).digest()).rstrip(b"=").decode()
                if (authorise.get("code_challenge_method") != "S256" or challenge != authorise["code_challenge"] or
                        form.get("redirect_uri", [""])[0] != authorise.get("redirect_uri")):
                    return self.json_reply(400, {"error": "invalid_grant"})
            if grant == "authorization_code" and form.get("code", [""])[0] == STATE["code"]:
                STATE["issued"] += 1
                STATE["access"] = "ya29.at-%d" % STATE["issued"]
                value = {"access_token": STATE["access"], "token_type": "Bearer", "expires_in": 3600}
                if STATE["give_refresh"]:
                    value["refresh_token"] = STATE["refresh"]
                return self.json_reply(200, value)
            if grant == "refresh_token" and form.get("refresh_token", [""])[0] == STATE["refresh"]:
                STATE["issued"] += 1
                STATE["access"] = "ya29.at-%d" % STATE["issued"]
                return self.json_reply(200, {"access_token": STATE["access"], "expires_in": 3600})
        self.json_reply(400, {"error": "invalid_grant"})

    # Both the Tasks API and the events collection route their writes
    # through do_POST.
    def do_PUT(self):
        return self.do_POST()

    def do_DELETE(self):
        return self.do_POST()

    def do_POST(self):
        if self.path.startswith("/tasks/v1/"):
            return google_tasks.serve(self, STATE, LOCK)
        if self.path == "/o/oauth2/token":
            return self.token()
        if self.path.startswith("/calendar/v3/"):
            return self.write_request()
        if self.path != "/control":
            return self.reply(404)
        _, form = self.form()
        google_tasks.control(form)
        EVENTS.control(form)
        with LOCK:
            for name in ("code", "gsessionid"):
                if name in form:
                    STATE[name] = form[name][0]
            if "forget" in form:  # forgets the last authorise request
                STATE["authorise"] = {}
            for name, key in (("revoke", "revoke"), ("stall", "stall"), ("gzip", "gzip"),
                              ("refresh", "give_refresh")):
                if name in form:
                    STATE[key] = form[name][0] == "1"
            if "unauthorized" in form:
                STATE["unauthorized"] = int(form["unauthorized"][0])
            if "calendars" in form:
                STATE["calendars"] = json.loads(form["calendars"][0])
            if "colors" in form:
                STATE["colors"] = json.loads(form["colors"][0])
        self.reply(200)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that give up on a stalled reply are expected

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
    print("PORT %d" % server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
