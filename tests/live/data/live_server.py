#!/usr/bin/env python3
"""A small stand-in for the Live sign-in service and the Live REST API, on
127.0.0.1 only, for the Outlook.com tests. Serves HTTPS with --cert CERT KEY
(the tests' CA made the certificate), else plain HTTP.

GET  /oauth20_authorize.srf?...  consent page: one big "Allow" button that
                                 leads to /oauth20_desktop.srf?code=<code>&state=<the
                                 authorise request's state, "7" without one>;
                                 its code_challenge is kept for the exchange
GET  /oauth20_desktop.srf        the page the code lands on
POST /oauth20_token.srf          grant_type=authorization_code (code and the
                                 desktop redirect, and the S256 code_verifier
                                 when the authorise request had a challenge)
                                 or refresh_token; client id
                                 and secret checked; a wrong code or token, or
                                 revoke=1: 400 {"error":"invalid_grant",...}
GET  /v5.0/me/calendars          needs "Authorization: Bearer <token>", as do all
                                 /v5.0/ calls
GET  /v5.0/<calendar>/events     {"data": [the calendar's events]}
POST /v5.0/<calendar>/events     stores the JSON body as a new event with a new
                                 id ("event.<n>"); 201 with the stored record
GET, PUT, DELETE /v5.0/<event>   the stored record; PUT merges the body into it
                                 and returns it, DELETE answers 204
                                 (a request that sends "Expect: 100-continue"
                                 is answered "100 Continue" before its body)
POST /control                    form: code=, calendars=<JSON data items>,
                                 revoke=0|1, refresh=0|1 (the code exchange
                                 gives a refresh token), unauthorized=<n> (the
                                 next n API calls answer 401; -1 all of them),
                                 gzip=0|1 (lower-case header when asked),
                                 notjson=0|1 (API calls answer 200 with text),
                                 stall=0|1 (API calls send headers, then
                                 nothing), redirect=<address> (API calls answer
                                 302 to it)
GET  /control/log                one line per request: METHOD PATH AUTH(0|1)
                                 and, for the token endpoint, the grant
GET  /control/body               the raw form of the last token request

Prints "PORT <n>" once it listens; with --port N it listens on N instead.
With --state FILE the account and its events outlive a restart: they are
read from FILE at the start and written there after every change.
"""
import base64
import gzip
import hashlib
import html
import os
import json
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# The build's keys when the tests pass them (a packager's build), else the placeholders.
CLIENT_ID = os.environ.get("PLUMETRA_KEY_LIVE_CLIENT_ID", "7D5B9C2A6F18E4B7")
CLIENT_SECRET = os.environ.get("PLUMETRA_KEY_LIVE_CLIENT_SECRET", "Wq7Lm2Zt-Hx9Kc4Vb8Nd3Rf6Yg5Jp1Sa")

STATE = {
    "code": "M1a+b/c=d!e",
    "refresh": "MCr!x*y+z=" + str(int(time.time())),
    "access": "",
    "issued": 0,
    "calendars": [],
    "revoke": False,
    "give_refresh": True,
    "unauthorized": 0,
    "gzip": False,
    "notjson": False,
    "stall": False,
    "redirect": "",
    "tokenreply": "",
    "events": [],
    "next": 1,
    "conflict": False,
    "missing": False,
    "upload": "",
    "log": [],
    "body": "",
}
LOCK = threading.RLock()
STATE_FILE = None
KEPT = ("code", "refresh", "access", "issued", "calendars", "events", "next")


def save_state():
    if STATE_FILE:
        with LOCK:
            kept = {key: STATE[key] for key in KEPT}
        with open(STATE_FILE + ".tmp", "w") as out:
            json.dump(kept, out)
        os.replace(STATE_FILE + ".tmp", STATE_FILE)


def load_state():
    if STATE_FILE and os.path.exists(STATE_FILE):
        with open(STATE_FILE) as kept:
            STATE.update(json.load(kept))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, extra=""):
        with LOCK:
            STATE["log"].append("%s %s %d%s" % (self.command, self.path,
                                                1 if self.headers.get("Authorization") else 0, extra))

    def reply(self, code, body=b"", content_type="text/plain", headers=()):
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

    def json_reply(self, code, value):
        self.reply(code, json.dumps(value, separators=(",", ":")).encode(), "application/json")

    def base(self):
        return "https://127.0.0.1:%d" % self.server.server_port

    def do_GET(self):
        route, _, query = self.path.partition("?")
        if route == "/control/log":
            with LOCK:
                text = "\n".join(STATE["log"])
            return self.reply(200, text.encode())
        if route == "/control/events":
            with LOCK:
                text = json.dumps(STATE["events"])
            return self.reply(200, text.encode(), "application/json")
        if route == "/control/upload":
            with LOCK:
                text = STATE["upload"]
            return self.reply(200, text.encode())
        if route == "/control/body":
            with LOCK:
                text = STATE["body"]
            return self.reply(200, text.encode())
        self.record()
        if route == "/oauth20_authorize.srf":
            params = urllib.parse.parse_qs(query, keep_blank_values=True)
            with LOCK:
                code = STATE["code"]
                STATE["challenge"] = params.get("code_challenge", [""])[0]
            state = html.escape(params.get("state", ["7"])[0], quote=True)
            page = ("<html><head><title>Sign in</title></head><body style='margin:0'>"
                    "<form action='/oauth20_desktop.srf' method='get'>"
                    "<input type='hidden' name='code' value='%s'>"
                    "<input type='hidden' name='state' value='%s'>"
                    "<button style='width:100%%;height:100vh;font-size:40px'>Allow Plumetra</button>"
                    "</form></body></html>") % (code, state)
            return self.reply(200, page.encode(), "text/html")
        if route == "/oauth20_desktop.srf":
            return self.reply(200, b"<html><head><title>Done</title></head><body></body></html>", "text/html")
        if route.startswith("/v5.0/"):
            return self.api(route)
        self.reply(404)

    def request_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length).decode("utf-8") if length > 0 else ""

    def do_PUT(self):
        body = self.request_body()
        self.record()
        if self.path.startswith("/v5.0/"):
            self.api(self.path.partition("?")[0], body)
            return save_state()
        self.reply(404)

    def do_DELETE(self):
        self.record()
        if self.path.startswith("/v5.0/"):
            self.api(self.path.partition("?")[0])
            return save_state()
        self.reply(404)

    def events(self, route, body):
        """The event calls, once the bearer token is accepted."""
        parts = route[len("/v5.0/"):].split("/")
        with LOCK:
            if STATE["missing"]:
                return self.json_reply(404, {"error": {"code": "resource_not_found",
                                                       "message": "The resource could not be found."}})
            if self.command in ("POST", "PUT"):
                STATE["upload"] = "%s %s\n%s" % (self.command, route, body)
            if len(parts) == 2 and parts[1] == "events":
                calendar = parts[0]
                if self.command == "GET":
                    return self.json_reply(200, {"data": [e for e in STATE["events"]
                                                          if e.get("calendar_id") == calendar]})
                if self.command == "POST":
                    if STATE["conflict"]:
                        return self.json_reply(409, {"error": {"code": "conflict", "message": "Conflict."}})
                    record = json.loads(body)
                    record["id"] = "event.%d" % STATE["next"]
                    STATE["next"] += 1
                    record["calendar_id"] = calendar
                    record["updated_time"] = time.strftime("%Y-%m-%dT%H:%M:%S+0000", time.gmtime())
                    STATE["events"].append(record)
                    return self.json_reply(201, record)
            if len(parts) == 1:
                found = [e for e in STATE["events"] if e.get("id") == parts[0]]
                if not found:
                    return self.json_reply(404, {"error": {"code": "resource_not_found",
                                                           "message": "The resource could not be found."}})
                record = found[0]
                if self.command == "GET":
                    return self.json_reply(200, record)
                if self.command == "PUT":
                    if STATE["conflict"]:
                        return self.json_reply(409, record)
                    change = json.loads(body)
                    change.pop("id", None)
                    record.update(change)
                    record["updated_time"] = time.strftime("%Y-%m-%dT%H:%M:%S+0000", time.gmtime())
                    return self.json_reply(200, record)
                if self.command == "DELETE":
                    STATE["events"].remove(record)
                    self.send_response(204)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
        self.json_reply(404, {"error": {"code": "resource_not_found", "message": "Not found."}})

    def api(self, route, body=""):
        with LOCK:
            access, stall, notjson = STATE["access"], STATE["stall"], STATE["notjson"]
            redirect = STATE["redirect"]
            refuse = STATE["unauthorized"] != 0
            if STATE["unauthorized"] > 0:
                STATE["unauthorized"] -= 1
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
        if redirect:
            return self.reply(302, b"", "text/plain", [("Location", redirect)])
        if refuse or not access or self.headers.get("Authorization") != "Bearer " + access:
            return self.json_reply(401, {"error": {"code": "request_token_expired",
                                                   "message": "The provided access token has expired."}})
        if notjson:
            return self.reply(200, b"<html>Service is being updated</html>", "text/html")
        if route == "/v5.0/me/calendars":
            with LOCK:
                items = STATE["calendars"]
            return self.json_reply(200, {"data": items})
        return self.events(route, body)

    def token(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length).decode("utf-8")
        form = urllib.parse.parse_qs(raw, keep_blank_values=True)
        grant = form.get("grant_type", [""])[0]
        self.record(" " + grant)
        refused = {"error": "invalid_grant", "error_description": "The grant is not valid."}
        with LOCK:
            STATE["body"] = raw
            if (form.get("client_id", [""])[0] != CLIENT_ID or
                    form.get("client_secret", [""])[0] != CLIENT_SECRET):
                return self.json_reply(401, {"error": "invalid_client"})
            if STATE["revoke"]:
                return self.json_reply(400, refused)
            if STATE["tokenreply"]:
                return self.reply(200, STATE["tokenreply"].encode(), "application/json")
            verifier = form.get("code_verifier", [""])[0].encode()
            if (grant == "authorization_code" and STATE.get("challenge") and
                    base64.urlsafe_b64encode(hashlib.sha256(verifier).digest()).rstrip(b"=").decode() !=
                    STATE["challenge"]):
                return self.json_reply(400, refused)
            if (grant == "authorization_code" and form.get("code", [""])[0] == STATE["code"] and
                    form.get("redirect_uri", [""])[0] == self.base() + "/oauth20_desktop.srf"):
                STATE["issued"] += 1
                STATE["access"] = "EwA-at-%d" % STATE["issued"]
                value = {"access_token": STATE["access"], "token_type": "bearer", "expires_in": 3600}
                if STATE["give_refresh"]:
                    value["refresh_token"] = STATE["refresh"]
                return self.json_reply(200, value)
            if grant == "refresh_token" and form.get("refresh_token", [""])[0] == STATE["refresh"]:
                STATE["issued"] += 1
                STATE["access"] = "EwA-at-%d" % STATE["issued"]
                return self.json_reply(200, {"access_token": STATE["access"], "expires_in": 3600})
        self.json_reply(400, refused)

    def do_POST(self):
        if self.path == "/oauth20_token.srf":
            self.token()
            return save_state()
        if self.path.startswith("/v5.0/"):
            body = self.request_body()
            self.record()
            self.api(self.path.partition("?")[0], body)
            return save_state()
        if self.path != "/control":
            return self.reply(404)
        length = int(self.headers.get("Content-Length") or 0)
        form = urllib.parse.parse_qs(self.rfile.read(length).decode("utf-8"), keep_blank_values=True)
        with LOCK:
            for name in ("code", "redirect", "tokenreply"):
                if name in form:
                    STATE[name] = form[name][0]
            for name, key in (("revoke", "revoke"), ("stall", "stall"), ("gzip", "gzip"),
                              ("notjson", "notjson"), ("refresh", "give_refresh"),
                              ("conflict", "conflict"), ("missing", "missing")):
                if name in form:
                    STATE[key] = form[name][0] == "1"
            if "unauthorized" in form:
                STATE["unauthorized"] = int(form["unauthorized"][0])
            if "calendars" in form:
                STATE["calendars"] = json.loads(form["calendars"][0])
            if "events" in form:
                STATE["events"] = json.loads(form["events"][0])
        save_state()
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
    global STATE_FILE
    args = sys.argv[1:]
    port, cert = 0, None
    while args:
        option = args.pop(0)
        if option == "--cert":
            cert = (args.pop(0), args.pop(0))
        elif option == "--port":
            port = int(args.pop(0))
        elif option == "--state":
            STATE_FILE = args.pop(0)
    load_state()
    server = Server(("127.0.0.1", port), Handler)
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert[0], cert[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    if not port:
        print("PORT %d" % server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
