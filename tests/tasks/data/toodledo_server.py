#!/usr/bin/env python3
"""A small stand-in for the to-do service's REST interface (version 2), on
127.0.0.1 only, for the task tests. Serves HTTPS with --cert CERT KEY (the
tests' CA made the certificate), else plain HTTP. Parameters travel in the
query separated by ";"; only %XX escapes are decoded.

GET  /2/account/lookup.php   email, pass, sig (MD5 of e-mail and app token)
GET  /2/account/token.php    userid, appid, vers, sig (MD5 of user id and app token)
GET  /2/folders/get.php      key
GET  /2/tasks/get.php        key, fields, comp=0 or modafter=<seconds>
GET  /2/tasks/deleted.php    key, after=<seconds>
GET  /2/tasks/add.php        key, tasks (a JSON list of task objects)
GET  /2/tasks/edit.php       key, tasks
GET  /2/tasks/delete.php     key, tasks (a JSON list of ids)
     Every keyed call checks key = MD5(MD5(password) + app token + session
     token) against the sessions issued; a stale one answers error 2.
POST /control                form: email=, password=, expire=1 (every issued
                             session ends), fail=<method path> (that method
                             answers an error reply, id 4), garble=<method
                             path> (that method answers no XML),
                             refuse=<method path> (that method answers
                             error 2, whatever the key), stall=0|1,
                             seed=<JSON list of task records>,
                             folders=<name,name,...>
GET  /control/log            one line per call: "<path> key=<ok|bad|-> <query>"
GET  /control/tasks          the stored tasks as JSON

Prints "PORT <n>" once it listens.
"""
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
from xml.sax.saxutils import escape

# The build's keys when the tests pass them (a packager's build), else the placeholders.
APP_ID = os.environ.get("PLUMETRA_KEY_TOODLEDO_APP_ID", "Plumetra")
APP_TOKEN = os.environ.get("PLUMETRA_KEY_TOODLEDO_APP_TOKEN", "api5c3e81f0a27d4")
USER_ID = "td5f0e1d2c3b4a"
FIELDS = ["title", "modified", "completed", "folder", "tag", "startdate", "starttime", "duedate", "duetime",
          "remind", "repeat", "status", "priority", "note", "parent", "meta"]

STATE = {
    "email": "anna smith&co@mail.test",
    "password": "pa ss&word",
    "sessions": [],
    "issued": 0,
    "fail": "",
    "garble": "",
    "refuse": "",
    "stall": False,
    "folders": ["Inbox", "Work"],
    "tasks": {},      # id -> record (strings)
    "deleted": [],    # (id, stamp)
    "next_id": 42,
    "log": [],
}
LOCK = threading.RLock()


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def key_ok(key):
    return any(key == md5(md5(STATE["password"]) + APP_TOKEN + s) for s in STATE["sessions"])


def error(code, text):
    return '<?xml version="1.0" encoding="UTF-8"?><error id="%d">%s</error>' % (code, escape(text))


def task_xml(record):
    body = "".join("<%s>%s</%s>" % (f, escape(str(record[f])), f) for f in ["id"] + FIELDS if f in record)
    return "<task>%s</task>" % body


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
        if route == "/control/log":
            with LOCK:
                return self.reply(200, "\n".join(STATE["log"]), "text/plain")
        if route == "/control/tasks":
            with LOCK:
                return self.reply(200, json.dumps(STATE["tasks"], sort_keys=True), "application/json")
        if not route.startswith("/2/"):
            return self.reply(404, "not here", "text/plain")
        method = route[3:]
        params = {}
        for part in query.split(";"):
            name, _, value = part.partition("=")
            params[name] = urllib.parse.unquote(value)
        with LOCK:
            key = params.get("key")
            STATE["log"].append("%s key=%s %s" % (method, "-" if key is None else ("ok" if key_ok(key) else "bad"),
                                                 query))
            fail, garble, stall = STATE["fail"] == method, STATE["garble"] == method, STATE["stall"]
            refuse = STATE["refuse"] == method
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
        if refuse:
            return self.reply(200, error(2, "Invalid key"))
        if fail:
            return self.reply(200, error(4, "The method failed on purpose"))
        if garble:
            return self.reply(200, "<html><body>Welcome to our portal", "text/html")
        with LOCK:
            self.reply(200, self.answer(method, params))

    def answer(self, method, p):
        if p.get("f") != "xml" or p.get("appid") != APP_ID:
            return error(1, "No application id")
        if method == "account/lookup.php":
            if p.get("sig") != md5(p.get("email", "") + APP_TOKEN):
                return error(3, "Invalid signature")
            if p.get("email") != STATE["email"] or p.get("pass") != STATE["password"]:
                return error(7, "Invalid e-mail or password")
            return "<userid>%s</userid>" % USER_ID
        if method == "account/token.php":
            if p.get("userid") != USER_ID or p.get("sig") != md5(USER_ID + APP_TOKEN) or not p.get("vers"):
                return error(3, "Invalid signature")
            STATE["issued"] += 1
            session = "s3ss%04dtok" % STATE["issued"]
            STATE["sessions"].append(session)
            return "<token>%s</token>" % session
        if not key_ok(p.get("key", "")):
            return error(2, "Invalid key")
        if method == "folders/get.php":
            return "<folders>%s</folders>" % "".join(
                "<folder><id>%d</id><name>%s</name></folder>" % (100 + i, escape(n))
                for i, n in enumerate(STATE["folders"]))
        if method == "tasks/get.php":
            tasks = list(STATE["tasks"].values())
            if "modafter" in p:
                tasks = [t for t in tasks if int(t.get("modified", "0")) > int(p["modafter"])]
            elif p.get("comp") == "0":
                tasks = [t for t in tasks if t.get("completed", "0") == "0"]
            return '<tasks num="%d">%s</tasks>' % (len(tasks), "".join(task_xml(t) for t in tasks))
        if method == "tasks/deleted.php":
            after = int(p.get("after", "0"))
            return "<deleted>%s</deleted>" % "".join(
                "<task><id>%s</id><stamp>%d</stamp></task>" % (i, s) for i, s in STATE["deleted"] if s > after)
        if method in ("tasks/add.php", "tasks/edit.php"):
            try:
                records = json.loads(p.get("tasks", ""))
            except ValueError:
                return error(5, "Unreadable task list")
            out = []
            for record in records:
                if method == "tasks/add.php":
                    record["id"] = str(STATE["next_id"])
                    STATE["next_id"] += 1
                elif record.get("id") not in STATE["tasks"]:
                    return '<tasks><error id="6">Unknown task</error></tasks>'
                stored = STATE["tasks"].setdefault(record["id"], {})
                stored.update(record)
                stored["modified"] = str(int(time.time()))
                out.append(stored)
            return "<tasks>%s</tasks>" % "".join(task_xml(t) for t in out)
        if method == "tasks/delete.php":
            ids = json.loads(p.get("tasks", "[]"))
            for i in ids:
                if STATE["tasks"].pop(i, None) is not None:
                    STATE["deleted"].append((i, int(time.time())))
            return "<deleted>%s</deleted>" % "".join("<id>%s</id>" % escape(i) for i in ids)
        return error(4, "Unknown method")

    def do_POST(self):
        if self.path != "/control":
            return self.reply(404, "", "text/plain")
        length = int(self.headers.get("Content-Length") or 0)
        form = urllib.parse.parse_qs(self.rfile.read(length).decode("utf-8"), keep_blank_values=True)
        with LOCK:
            for name in ("email", "password", "fail", "garble", "refuse"):
                if name in form:
                    STATE[name] = form[name][0]
            if "stall" in form:
                STATE["stall"] = form["stall"][0] == "1"
            if form.get("expire") == ["1"]:
                STATE["sessions"] = []
            if "folders" in form:
                STATE["folders"] = [n for n in form["folders"][0].split(",") if n]
            if "seed" in form:
                for record in json.loads(form["seed"][0]):
                    record.setdefault("modified", str(int(time.time())))
                    STATE["tasks"][record["id"]] = record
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
