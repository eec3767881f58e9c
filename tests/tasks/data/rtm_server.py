#!/usr/bin/env python3
"""A small stand-in for the task service's REST interface and sign-in page,
on 127.0.0.1 only, for the task tests. Serves HTTPS with --cert CERT KEY
(the tests' CA made the certificate), else plain HTTP.

GET  /services/rest/?...     api_key and api_sig checked (MD5 of the shared
                             secret and every other parameter, sorted by
                             name, joined without separators); answers
                             rtm.auth.getFrob, rtm.auth.getToken (frob),
                             rtm.auth.checkToken (auth_token) and
                             rtm.lists.getList (auth_token)
GET  /services/auth/?...     the sign-in page: signed like the REST calls;
                             marks the frob authorised
POST /control                form: reject=0|1 (every token refused),
                             nonrsp=<n> (the next n REST calls answer an
                             HTML page without an rsp element), unavailable=0|1 (the service's
                             "Temporarily Unavailable" page), stall=0|1
                             (headers, then nothing), doctype=0|1 (replies
                             declare an entity), lists=<name,name,...>
GET  /control/log            one line per REST call:
                             "<ms since start> <method> sig=<ok|bad> <query>"
                             and "AUTH <frob>" for the sign-in page
GET  /control/values         the token and the last frob issued

Prints "PORT <n>" once it listens.
"""
import hashlib
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

API_KEY = "4f8a2c61d9e07b35a1c4e8f20d6b9a73"
SECRET = "b3e91f07c2a8d465"
START = time.monotonic()

STATE = {
    "token": "9c1e7b0a5d33f2c8tok" + str(int(time.time()) % 100000),
    "frobs": {},  # frob -> authorised
    "issued": 0,
    "last_frob": "",
    "reject": False,
    "nonrsp": 0,
    "unavailable": False,
    "stall": False,
    "doctype": False,
    "lists": ["Inbox", "Work", "Sent"],
    "redirect": "",
    "log": [],
}
LOCK = threading.RLock()


def signature(params):
    text = SECRET + "".join(k + params[k] for k in sorted(params) if k != "api_sig")
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def ok(body):
    return '<?xml version="1.0" encoding="UTF-8"?><rsp stat="ok">%s</rsp>' % body


def fail(code, msg):
    return '<rsp stat="fail"><err code="%d" msg="%s"/></rsp>' % (code, msg)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, text, content_type="text/xml"):
        body = text.encode("utf-8")
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        route, _, query = self.path.partition("?")
        # Values as sent: a "+" stays a plus, so only %XX escapes count.
        params = {k: v[0] for k, v in urllib.parse.parse_qs(query.replace("+", "%2B"),
                                                            keep_blank_values=True).items()}
        if route == "/control/log":
            with LOCK:
                return self.reply(200, "\n".join(STATE["log"]), "text/plain")
        if route == "/control/values":
            with LOCK:
                return self.reply(200, "%s %s" % (STATE["token"], STATE["last_frob"]), "text/plain")
        if route == "/services/auth/":
            return self.auth(params)
        if route == "/services/rest/":
            return self.rest(params, query)
        self.reply(404, "not here", "text/plain")

    def auth(self, params):
        good = params.get("api_key") == API_KEY and params.get("perms") == "delete" and \
            params.get("api_sig") == signature(params)
        frob = params.get("frob", "")
        with LOCK:
            STATE["log"].append("AUTH %s sig=%s" % (frob, "ok" if good else "bad"))
            if good and frob in STATE["frobs"]:
                STATE["frobs"][frob] = True
                return self.reply(200, "<html><body>Application authorised</body></html>", "text/html")
        self.reply(400, "<html><body>Invalid sign-in request</body></html>", "text/html")

    def rest(self, params, query):
        method = params.get("method", "")
        good = params.get("api_key") == API_KEY and params.get("api_sig") == signature(params)
        with LOCK:
            STATE["log"].append("%d %s sig=%s %s" % (int((time.monotonic() - START) * 1000), method,
                                                     "ok" if good else "bad", query))
            nonrsp, unavailable = STATE["nonrsp"] > 0, STATE["unavailable"]
            if nonrsp:
                STATE["nonrsp"] -= 1
            stall, doctype, redirect = STATE["stall"], STATE["doctype"], STATE["redirect"]
        if redirect:
            self.send_response(302)
            self.send_header("Location", redirect + "/services/rest/?" + query)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if stall:
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.flush()
            time.sleep(30)
            return
        if nonrsp:
            return self.reply(200, "<html><body>Welcome to our portal</body></html>", "text/html")
        if unavailable:
            return self.reply(200, "<html><head><title>Remember The Milk - Temporarily Unavailable"
                                   "</title></head><body>Back soon</body></html>", "text/html")
        if doctype:
            return self.reply(200, '<?xml version="1.0"?><!DOCTYPE rsp [<!ENTITY x SYSTEM '
                                   '"file:///etc/passwd">]><rsp stat="ok"><lists><list id="1" name="&x;"/>'
                                   '</lists></rsp>')
        if not good:
            return self.reply(200, fail(96, "Invalid signature"))
        self.reply(200, self.answer(method, params))

    def answer(self, method, params):
        with LOCK:
            token_ok = not STATE["reject"] and params.get("auth_token") == STATE["token"]
            if method == "rtm.auth.getFrob":
                STATE["issued"] += 1
                frob = "a7f3e2frob%04d" % STATE["issued"]
                STATE["frobs"][frob] = False
                STATE["last_frob"] = frob
                return ok("<frob>%s</frob>" % frob)
            if method == "rtm.auth.getToken":
                frob = params.get("frob", "")
                if not STATE["frobs"].get(frob):
                    return fail(101, "Invalid frob - did you authenticate?")
                del STATE["frobs"][frob]
                STATE["reject"] = False
                return ok(self.auth_element())
            if method == "rtm.auth.checkToken":
                return ok(self.auth_element()) if token_ok else fail(98, "Login failed / Invalid auth token")
            if method == "rtm.lists.getList":
                if not token_ok:
                    return fail(98, "Login failed / Invalid auth token")
                lists = "".join('<list id="%d" name="%s" deleted="0" smart="0"/>' % (100 + i, name)
                                for i, name in enumerate(STATE["lists"]))
                return ok("<lists>%s</lists>" % lists)
        return fail(112, "Method not found")

    def auth_element(self):
        return ('<auth><token>%s</token><perms>delete</perms>'
                '<user id="1" username="anna" fullname="Anna"/></auth>' % STATE["token"])

    def do_POST(self):
        if self.path != "/control":
            return self.reply(404, "", "text/plain")
        length = int(self.headers.get("Content-Length") or 0)
        form = urllib.parse.parse_qs(self.rfile.read(length).decode("utf-8"), keep_blank_values=True)
        with LOCK:
            if "nonrsp" in form:
                STATE["nonrsp"] = int(form["nonrsp"][0])
            for name in ("reject", "unavailable", "stall", "doctype"):
                if name in form:
                    STATE[name] = form[name][0] == "1"
            if "redirect" in form:
                STATE["redirect"] = form["redirect"][0]
            if "lists" in form:
                STATE["lists"] = [n for n in form["lists"][0].split(",") if n]
        self.reply(200, "", "text/plain")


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
