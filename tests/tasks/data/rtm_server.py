#!/usr/bin/env python3
"""A small stand-in for the task service's REST interface and sign-in page,
on 127.0.0.1 only, for the task tests. Serves HTTPS with --cert CERT KEY
(the tests' CA made the certificate), else plain HTTP. With --port N it
listens on that port and its token stays the same across restarts.

GET  /services/rest/?...     api_key and api_sig checked (MD5 of the shared
                             secret and every other parameter, sorted by
                             name, joined without separators); answers
                             rtm.auth.getFrob, rtm.auth.getToken (frob),
                             rtm.auth.checkToken (auth_token),
                             rtm.lists.getList (auth_token) and the task
                             calls (auth_token, and a timeline for writes):
                             rtm.timelines.create, rtm.tasks.getList
                             (list_id, filter status:incomplete, last_sync
                             with deleted series), add, setName, setDueDate,
                             setPriority, setRecurrence, setTags, setURL,
                             notes.add, notes.edit, complete, uncomplete and
                             delete; tasks are kept in memory
GET  /services/auth/?...     the sign-in page: signed like the REST calls;
                             marks the frob authorised
POST /control                form: reject=0|1 (every token refused),
                             nonrsp=<n> (the next n REST calls answer an
                             HTML page without an rsp element), unavailable=0|1 (the service's
                             "Temporarily Unavailable" page), stall=0|1
                             (headers, then nothing), doctype=0|1 (replies
                             declare an entity), lists=<name,name,...>,
                             fail=<method,...> (those calls answer the
                             failure status until cleared), unknown=
                             <method,...> (those answer a reply without an
                             rsp root), task=<json> (a task made on the
                             service: list (name), name, due, has_due_time,
                             priority, tags, url, rrule, notes [[title,
                             text]], completed; answers its series id),
                             edit=<json> (series and the fields to change),
                             remove=<series> (deleted on the service)
GET  /control/log            one line per REST call:
                             "<ms since start> <method> sig=<ok|bad> <query>"
                             and "AUTH <frob>" for the sign-in page
GET  /control/values         the token and the last frob issued
GET  /control/tasks          every task series as JSON

Prints "PORT <n>" once it listens.
"""
import calendar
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

# The build's keys when the tests pass them (a packager's build), else the placeholders.
API_KEY = os.environ.get("PLUMETRA_KEY_RTM_API_KEY", "4f8a2c61d9e07b35a1c4e8f20d6b9a73")
SECRET = os.environ.get("PLUMETRA_KEY_RTM_SHARED_SECRET", "b3e91f07c2a8d465")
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
    "fail": set(),
    "unknown": set(),
    "timelines": set(),
    "tasks": {},  # series id -> task record
    "next_id": 1000,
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
        if route == "/control/tasks":
            with LOCK:
                return self.reply(200, json.dumps(list(STATE["tasks"].values()), sort_keys=True),
                                  "application/json")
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
            # Hangs up short of the promised body, so a client without a low-speed
            # limit fails here (not by timing out) instead of waiting for ever.
            self.close_connection = True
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
        with LOCK:
            refused, unknown = method in STATE["fail"], method in STATE["unknown"]
        if refused:
            return self.reply(200, fail(105, "Service currently unavailable"))
        if unknown:
            return self.reply(200, '<?xml version="1.0"?><response status="ok"><what/></response>')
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
            if method.startswith("rtm.tasks.") or method == "rtm.timelines.create":
                if not token_ok:
                    return fail(98, "Login failed / Invalid auth token")
                return tasks_answer(method, params)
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
            for name in ("fail", "unknown"):
                if name in form:
                    STATE[name] = set(n for n in form[name][0].split(",") if n)
            answer = ""
            if "task" in form:
                answer = seed_task(json.loads(form["task"][0]))
            if "edit" in form:
                edit_task(json.loads(form["edit"][0]))
            if "remove" in form:
                task = STATE["tasks"].get(form["remove"][0])
                if task:
                    task["deleted"] = stamp()
                    touch(task)
        self.reply(200, answer, "text/plain")


# ---- Tasks ----

def stamp(seconds=None):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() if seconds is None else seconds))


def parse_stamp(text):
    try:
        return calendar.timegm(time.strptime(text, "%Y-%m-%dT%H:%M:%SZ"))
    except ValueError:
        return None


def list_id(name):
    return str(100 + STATE["lists"].index(name)) if name in STATE["lists"] else ""


def new_id():
    STATE["next_id"] += 1
    return str(STATE["next_id"])


def touch(task):
    task["modified"] = time.time()


def service_due(due):
    # The account's zone is UTC: a date is its midnight, a time is UTC.
    if not due:
        return ""
    if len(due) == 10:
        return due + "T00:00:00Z"
    return due if due.endswith("Z") else due + "Z"


# The repeat texts this stand-in understands, as the rule it stores.
REPEATS = [
    (r"Every (\d+) day", "FREQ=DAILY;INTERVAL=%s"),
    (r"Every (\d+) weeks", "FREQ=WEEKLY;INTERVAL=%s"),
    (r"Every (\d+) year", "FREQ=YEARLY;INTERVAL=%s"),
    (r"Every week()", "FREQ=WEEKLY;INTERVAL=1%s"),
]


def repeat_rule(text):
    import re
    for pattern, rule in REPEATS:
        found = re.fullmatch(pattern + r"(?: for (\d+) times)?", text)
        if found:
            return rule % found.group(1) + (";COUNT=" + found.group(2) if found.group(2) else "")
    return ""


def make_task(list_, name):
    now = time.time()
    series = new_id()
    task = {"list": list_, "series": series, "task": new_id(), "name": name, "created": now, "modified": now,
            "url": "", "tags": [], "notes": [], "rrule": "", "due": "", "has_due_time": "0", "priority": "N",
            "completed": "", "deleted": ""}
    STATE["tasks"][series] = task
    return task


def seed_task(fields):
    list_ = list_id(fields.get("list", STATE["lists"][0] if STATE["lists"] else ""))
    task = make_task(list_, fields.get("name", ""))
    edit_task(dict(fields, series=task["series"]))
    return task["series"]


def edit_task(fields):
    task = STATE["tasks"].get(fields.get("series", ""))
    if not task:
        return
    for key in ("name", "due", "has_due_time", "priority", "tags", "url", "rrule"):
        if key in fields:
            task[key] = fields[key]
    if "completed" in fields:
        task["completed"] = stamp() if fields["completed"] else ""
    notes = fields.get("notes", [])
    for title, text in (notes.items() if isinstance(notes, dict) else notes):
        task["notes"].append({"id": new_id(), "title": title, "text": text})
    touch(task)


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("\n", "&#10;"))


def task_element(task):
    return '<task id="%s" due="%s" has_due_time="%s" added="%s" completed="%s" deleted="%s" priority="%s" ' \
           'postponed="0" estimate=""/>' % (task["task"], esc(task["due"]), task["has_due_time"],
                                            stamp(task["created"]), task["completed"], task["deleted"],
                                            task["priority"])


def series_element(task):
    tags = "".join("<tag>%s</tag>" % esc(tag) for tag in task["tags"])
    notes = "".join('<note id="%s" created="%s" modified="%s" title="%s">%s</note>'
                    % (n["id"], stamp(task["created"]), stamp(task["modified"]), esc(n["title"]), esc(n["text"]))
                    for n in task["notes"])
    rrule = '<rrule every="1">%s</rrule>' % task["rrule"] if task["rrule"] else ""
    return ('<taskseries id="%s" created="%s" modified="%s" name="%s" source="api" url="%s" location_id="">'
            '<tags>%s</tags><participants/><notes>%s</notes>%s%s</taskseries>'
            % (task["series"], stamp(task["created"]), stamp(task["modified"]), esc(task["name"]), esc(task["url"]),
               tags, notes, rrule, task_element(task)))


def transaction():
    return '<transaction id="%s" undoable="0"/>' % new_id()


def list_reply(task):
    return ok(transaction() + '<list id="%s">%s</list>' % (task["list"], series_element(task)))


def get_list(params):
    wanted = params.get("list_id", "")
    since = params.get("last_sync")
    lists = {}
    if since is not None:
        since = parse_stamp(since)
        if since is None:
            return fail(4000, "Invalid last_sync")
    for task in STATE["tasks"].values():
        if wanted and task["list"] != wanted:
            continue
        if since is not None:
            if int(task["modified"]) < since:
                continue
        elif task["deleted"] or (params.get("filter") == "status:incomplete" and task["completed"]):
            continue
        lists.setdefault(task["list"], []).append(task)
    body = ""
    for list_, tasks in lists.items():
        current = "".join(series_element(t) for t in tasks if not t["deleted"])
        gone = "".join('<taskseries id="%s">%s</taskseries>' % (t["series"], task_element(t))
                       for t in tasks if t["deleted"])
        body += '<list id="%s">%s%s</list>' % (list_, current, "<deleted>%s</deleted>" % gone if gone else "")
    return ok('<tasks rev="r%d">%s</tasks>' % (len(STATE["log"]), body))


def tasks_answer(method, params):
    if method == "rtm.timelines.create":
        timeline = new_id()
        STATE["timelines"].add(timeline)
        return ok("<timeline>%s</timeline>" % timeline)
    if method == "rtm.tasks.getList":
        return get_list(params)
    if params.get("timeline") not in STATE["timelines"]:
        return fail(300, "Timeline invalid or not provided")
    if method == "rtm.tasks.add":
        list_ = params.get("list_id") or (list_id(STATE["lists"][0]) if STATE["lists"] else "100")
        if list_ not in [list_id(n) for n in STATE["lists"]]:
            return fail(3000, "list_id invalid or not provided")
        return list_reply(make_task(list_, params.get("name", "")))
    if method == "rtm.tasks.notes.edit":
        for task in STATE["tasks"].values():
            for note in task["notes"]:
                if note["id"] == params.get("note_id") and not task["deleted"]:
                    note["title"], note["text"] = params.get("note_title", ""), params.get("note_text", "")
                    touch(task)
                    return ok(transaction() + '<note id="%s" title="%s">%s</note>'
                              % (note["id"], esc(note["title"]), esc(note["text"])))
        return fail(3600, "note_id invalid or not provided")
    task = STATE["tasks"].get(params.get("taskseries_id", ""))
    if not task or task["deleted"] or task["list"] != params.get("list_id") or task["task"] != params.get("task_id"):
        return fail(340, "list_id/taskseries_id/task_id invalid or not provided")
    if method == "rtm.tasks.notes.add":
        note = {"id": new_id(), "title": params.get("note_title", ""), "text": params.get("note_text", "")}
        task["notes"].append(note)
        touch(task)
        return ok(transaction() + '<note id="%s" title="%s">%s</note>'
                  % (note["id"], esc(note["title"]), esc(note["text"])))
    if method == "rtm.tasks.setName":
        task["name"] = params.get("name", "")
    elif method == "rtm.tasks.setDueDate":
        task["due"], task["has_due_time"] = service_due(params.get("due", "")), params.get("has_due_time", "0")
    elif method == "rtm.tasks.setPriority":
        task["priority"] = params.get("priority") if params.get("priority") in ("1", "2", "3") else "N"
    elif method == "rtm.tasks.setRecurrence":
        task["rrule"] = repeat_rule(params.get("repeat", ""))
    elif method == "rtm.tasks.setTags":
        task["tags"] = [t for t in params.get("tags", "").split(",") if t]
    elif method == "rtm.tasks.setURL":
        task["url"] = params.get("url", "")
    elif method == "rtm.tasks.complete":
        task["completed"] = stamp()
    elif method == "rtm.tasks.uncomplete":
        task["completed"] = ""
    elif method == "rtm.tasks.delete":
        task["deleted"] = stamp()
    else:
        return fail(112, "Method not found")
    touch(task)
    return list_reply(task)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that give up on a stalled reply are expected

    def server_bind(self):
        # HTTPServer would look up the host's full name, which may wait on DNS.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = "127.0.0.1", self.server_address[1]


def main():
    args = sys.argv[1:]
    port = 0
    if len(args) >= 2 and args[0] == "--port":
        port = int(args[1])
        STATE["token"] = "9c1e7b0a5d33f2c8tok%d" % port
        args = args[2:]
    server = Server(("127.0.0.1", port), Handler)
    if len(args) == 3 and args[0] == "--cert":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args[1], args[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    if port == 0:
        print("PORT %d" % server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
