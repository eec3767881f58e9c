"""The Tasks part of the Google stand-in (google_server.py serves it).

GET    /tasks/v1/users/@me/lists                task lists, pageToken paging
GET    /tasks/v1/lists/<L>/tasks                 tasks; maxResults, pageToken,
                                                 updatedMin, showDeleted,
                                                 showCompleted, showHidden as
                                                 the service documents them
                                                 (an unknown parameter: 400);
                                                 hidden tasks (completed in
                                                 other clients) only with
                                                 showHidden=true
POST   /tasks/v1/lists/<L>/tasks                 create (JSON body)
PUT    /tasks/v1/lists/<L>/tasks/<T>             update (JSON body)
POST   /tasks/v1/lists/<L>/tasks/<T>/move        parent=, previous=
DELETE /tasks/v1/lists/<L>/tasks/<T>             marks the task deleted
Every call needs key=<API key>, "Authorization: Bearer <token>" and, once
the shared gsessionid is set, that parameter (else a 302 with a body).
Path segments are percent-decoded, so ids holding "+", "/" or "=" work only
when the client encodes them.

POST /control fields: tasklists=<JSON list of {id,title}>,
tasks=<JSON {list id: [task, ...]}>, taskpage=<n> (page size of both
listings), conflict=<n> (the next n writes answer 409 with the service's
task), notjson=<n> (the next n listings answer 200 with HTML),
refusemove=<n> (the next n moves answer 401).
GET /control/tasks: the tasks state as JSON.
"""
import json
import os
import threading
import time
import urllib.parse

# The build's keys when the tests pass them (a packager's build), else the placeholders.
API_KEY = os.environ.get("PLUMETRA_KEY_GOOGLE_API_KEY", "Qm3vTr8yLp-KdW2nXc_7HbZj5Ft9Rg4Ks6VeJ1a")
# tasks.list's documented parameters, with the API key and the stand-ins'
# session parameter and "pp".
TASK_LIST_PARAMETERS = {"maxResults", "pageToken", "updatedMin", "showDeleted", "showCompleted", "showHidden",
                        "completedMin", "completedMax", "dueMin", "dueMax", "key", "gsessionid", "pp"}
LOCK = threading.RLock()
TASKS = {"lists": [], "tasks": {}, "page": 100, "conflict": 0, "notjson": 0, "refusemove": 0, "next": 0}


def now():
    t = time.time()
    return time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(t)) + ".%03dZ" % int((t % 1) * 1000)


def control(form):
    with LOCK:
        if "tasklists" in form:
            TASKS["lists"] = json.loads(form["tasklists"][0])
        if "tasks" in form:
            TASKS["tasks"] = json.loads(form["tasks"][0])
        for name, key in (("taskpage", "page"), ("conflict", "conflict"), ("notjson", "notjson"),
                          ("refusemove", "refusemove")):
            if name in form:
                TASKS[key] = int(form[name][0])


def page_of(items, params, kind):
    size = TASKS["page"]
    if "maxResults" in params:
        size = min(size, int(params["maxResults"][0]))
    start = int(params.get("pageToken", ["0"])[0] or 0)
    value = {"kind": kind}
    if items[start:start + size]:
        value["items"] = items[start:start + size]
    if start + size < len(items):
        value["nextPageToken"] = str(start + size)
    return value


def find(tasks, task_id):
    for task in tasks:
        if task["id"] == task_id:
            return task
    return None


def serve(handler, state, state_lock):
    route, _, query = handler.path.partition("?")
    params = urllib.parse.parse_qs(query, keep_blank_values=True)
    length = int(handler.headers.get("Content-Length") or 0)
    raw = handler.rfile.read(length) if length else b""
    if route == "/control/tasks":
        with LOCK:
            return handler.json_reply(200, TASKS)
    handler.record()
    with state_lock:
        access, session = state["access"], state["gsessionid"]
        refuse = state["unauthorized"] > 0
    if params.get("key", [""])[0] != API_KEY:
        return handler.json_reply(400, {"error": {"code": 400, "message": "Bad Request"}})
    if session and params.get("gsessionid", [""])[0] != session:
        target = "https://127.0.0.1:%d%s&gsessionid=%s" % (handler.server.server_port, handler.path, session)
        return handler.reply(302, b'{"moved": "here"}', "application/json", [("Location", target)])
    if refuse:
        with state_lock:
            state["unauthorized"] -= 1
    if refuse or not access or handler.headers.get("Authorization") != "Bearer " + access:
        return handler.json_reply(401, {"error": {"code": 401, "message": "Invalid Credentials"}})
    parts = [urllib.parse.unquote(p) for p in route.split("/")[3:]]
    with LOCK:
        if parts == ["users", "@me", "lists"] and handler.command == "GET":
            if TASKS["notjson"] > 0:
                TASKS["notjson"] -= 1
                return handler.reply(200, b"<html>Service page</html>", "text/html")
            return handler.json_reply(200, page_of(TASKS["lists"], params, "tasks#taskLists"))
        if len(parts) < 3 or parts[0] != "lists" or parts[2] != "tasks":
            return handler.json_reply(404, {"error": {"code": 404, "message": "Not Found"}})
        if not any(entry.get("id") == parts[1] for entry in TASKS["lists"]):
            return handler.json_reply(404, {"error": {"code": 404, "message": "Not Found"}})
        tasks = TASKS["tasks"].setdefault(parts[1], [])
        rest = parts[3:]
        if handler.command == "GET" and not rest:
            if TASKS["notjson"] > 0:
                TASKS["notjson"] -= 1
                return handler.reply(200, b"<html>Service page</html>", "text/html")
            unknown = set(params) - TASK_LIST_PARAMETERS
            if unknown:
                return handler.json_reply(400, {"error": {"code": 400, "message": "Unknown parameter: %s" %
                                                          ",".join(sorted(unknown))}})
            show_deleted = params.get("showDeleted", [""])[0] == "true"
            show_hidden = params.get("showHidden", [""])[0] == "true"
            # The service's default is to show completed tasks.
            show_completed = params.get("showCompleted", ["true"])[0] == "true"
            since = params.get("updatedMin", [""])[0]
            chosen = [t for t in tasks if (show_deleted or not t.get("deleted")) and t.get("updated", "") >= since
                      and (show_hidden or not t.get("hidden"))
                      and (show_completed or t.get("status") != "completed")]
            return handler.json_reply(200, page_of(chosen, params, "tasks#tasks"))
        body = json.loads(raw.decode("utf-8")) if raw else {}
        task = find(tasks, rest[0]) if rest else None
        if rest and task is None:
            return handler.json_reply(404, {"error": {"code": 404, "message": "Not Found"}})
        if handler.command in ("POST", "PUT") and TASKS["conflict"] > 0:
            TASKS["conflict"] -= 1
            return handler.json_reply(409, task or {"error": {"code": 409, "message": "Conflict"}})
        if handler.command == "POST" and not rest:
            TASKS["next"] += 1
            task = {"kind": "tasks#task", "id": "T%d+x/=" % TASKS["next"], "status": "needsAction",
                    "position": "%020d" % (len(tasks) + 1)}
            for name in ("title", "notes", "status", "due", "completed"):
                if name in body:
                    task[name] = body[name]
            task["updated"] = now()
            tasks.append(task)
            return handler.json_reply(200, task)
        if handler.command == "PUT" and len(rest) == 1:
            if body.get("id") != task["id"]:
                return handler.json_reply(400, {"error": {"code": 400, "message": "Invalid Value"}})
            for name in ("title", "notes", "status", "due", "completed"):
                if name in body:
                    task[name] = body[name]
                else:
                    task.pop(name, None)
            task["updated"] = now()
            return handler.json_reply(200, task)
        if handler.command == "POST" and rest[1:] == ["move"]:
            if TASKS["refusemove"] > 0:
                TASKS["refusemove"] -= 1
                return handler.json_reply(401, {"error": {"code": 401, "message": "Invalid Credentials"}})
            parent = params.get("parent", [None])[0]
            previous = params.get("previous", [None])[0]
            if (parent and find(tasks, parent) is None) or (previous and find(tasks, previous) is None):
                return handler.json_reply(400, {"error": {"code": 400, "message": "Invalid Value"}})
            if parent:
                task["parent"] = parent
            else:
                task.pop("parent", None)
            tasks.remove(task)
            at = tasks.index(find(tasks, previous)) + 1 if previous else 0
            tasks.insert(at, task)
            task["updated"] = now()
            return handler.json_reply(200, task)
        if handler.command == "DELETE" and len(rest) == 1:
            task["deleted"] = True
            task["updated"] = now()
            return handler.reply(204)
    return handler.json_reply(404, {"error": {"code": 404, "message": "Not Found"}})
