"""The events collection of the Google stand-in (google_server.py): one
collection of event resources, whatever calendar the path names.

GET    /calendar/v3/calendars/<cal>/events   timeMin, updatedMin, showDeleted,
                                             pageToken; pages of page_size
                                             events; without showDeleted the
                                             cancelled events are left out,
                                             except cancelled instances of a
                                             series (the service sends those)
POST   /calendar/v3/calendars/<cal>/events   a new event: a new id, "updated"
PUT    .../events/<id>                       replaces it: a new "updated";
                                             with an If-Match other than
                                             the event's etag: 412, as the
                                             service answers
DELETE .../events/<id>                       marks it cancelled; 404 for an
                                             unknown id, 410 for a cancelled one

Control fields (POST /control): events=<JSON list> (the collection),
defaults=<JSON list> (defaultReminders), page_size=<n>, conflict=<n> (the
event of each of the next n PUTs was changed elsewhere just before: a new
etag and "updated"), fail=<status> (the next
events request answers it), notjson=<n> (the next n event lists answer 200
with a page that is no JSON), clock=<seconds since 1970> (the time the next
change is stamped with; each change moves it on by one second).
GET /control/events gives the collection, GET /control/written the body of
the last POST or PUT.

Every "updated" is an RFC 3339 UTC text with milliseconds, as the service
writes it; every change gives the event a new quoted "etag". Like the service, the stand-in writes every "dateTime" in the
zone of the reply: the list's timeZone parameter, else the calendar's zone
(Europe/Berlin).
"""
import copy
import datetime
import json
import threading
import zoneinfo

UTC = datetime.timezone.utc


def stamp(seconds):
    moment = datetime.datetime.fromtimestamp(seconds, UTC)
    return moment.strftime("%Y-%m-%dT%H:%M:%S.000Z")


def parse(text):
    """An RFC 3339 text or a date as seconds since 1970; None when unreadable."""
    try:
        if len(text) == 10:
            return datetime.datetime.strptime(text, "%Y-%m-%d").replace(tzinfo=UTC).timestamp()
        return datetime.datetime.fromisoformat(text.replace("Z", "+00:00")).timestamp()
    except ValueError:
        return None


CALENDAR_ZONE = "Europe/Berlin"


def rendered(event, zone_name):
    """A copy of the event with its date-times written in that zone."""
    zone = UTC if zone_name in ("", "UTC") else zoneinfo.ZoneInfo(zone_name)
    event = copy.deepcopy(event)
    for member in ("start", "end", "originalStartTime"):
        value = event.get(member)
        if not isinstance(value, dict) or "dateTime" not in value:
            continue
        try:
            moment = datetime.datetime.fromisoformat(value["dateTime"].replace("Z", "+00:00"))
        except ValueError:
            continue
        if moment.tzinfo is None:
            moment = moment.replace(tzinfo=zoneinfo.ZoneInfo(value.get("timeZone") or CALENDAR_ZONE))
        moment = moment.astimezone(zone)
        if zone is UTC:
            value["dateTime"] = moment.strftime("%Y-%m-%dT%H:%M:%SZ")
        else:
            text = moment.strftime("%Y-%m-%dT%H:%M:%S%z")
            value["dateTime"] = text[:-2] + ":" + text[-2:]
    return event


def error(code, message):
    return code, {"error": {"code": code, "message": message}}


class Events:
    def __init__(self):
        self.lock = threading.RLock()
        self.items = []
        self.defaults = [{"method": "popup", "minutes": 10}]
        self.page_size = 250
        self.conflict = 0
        self.fail = 0
        self.notjson = 0
        self.clock = 1771318800  # 2026-02-17 09:00:00 UTC
        self.serial = 0
        self.written = ""

    def control(self, form):
        with self.lock:
            if "events" in form:
                self.items = json.loads(form["events"][0])
            if "defaults" in form:
                self.defaults = json.loads(form["defaults"][0])
            for name in ("page_size", "conflict", "fail", "notjson", "clock"):
                if name in form:
                    setattr(self, name, int(form[name][0]))

    def dump(self):
        with self.lock:
            return json.dumps(self.items)

    def tick(self):
        self.clock += 1
        return stamp(self.clock)

    def find(self, event_id):
        for item in self.items:
            if item.get("id") == event_id:
                return item
        return None

    @staticmethod
    def normalise(event):
        # The service keeps one recurrence line per string.
        lines = []
        for text in event.get("recurrence", []):
            lines.extend(line for line in text.replace("\r\n ", "").split("\r\n") if line)
        if lines:
            event["recurrence"] = lines

    def stamp_version(self, event):
        event["updated"] = self.tick()
        event["etag"] = '"%d000"' % self.clock

    def handle(self, method, route, params, body, if_match=None):
        """(status, JSON value or bytes) of an events request; None when the
        route is not the events collection."""
        parts = route.split("/")
        # "", calendar, v3, calendars, <cal>, events[, <id>]
        if len(parts) < 6 or parts[5] != "events" or len(parts) > 7:
            return None
        event_id = parts[6] if len(parts) == 7 else None
        with self.lock:
            if self.fail:
                status, self.fail = self.fail, 0
                return error(status, "Failure on request")
            if method == "GET" and event_id is None:
                return self.list(params)
            if method == "GET" and event_id:
                stored = self.find(event_id)
                return (200, rendered(stored, CALENDAR_ZONE)) if stored else error(404, "Not Found")
            if method == "POST" and event_id is None:
                return self.create(body)
            if method == "PUT" and event_id:
                return self.update(event_id, body, if_match)
            if method == "DELETE" and event_id:
                return self.delete(event_id)
        return error(405, "Method Not Allowed")

    def list(self, params):
        if self.notjson:
            self.notjson -= 1
            return 200, b"<html><body>Service busy</body></html>"
        show_deleted = params.get("showDeleted", [""])[0] == "true"
        updated_min = parse(params.get("updatedMin", [""])[0]) if "updatedMin" in params else None
        time_min = parse(params.get("timeMin", [""])[0]) if "timeMin" in params else None
        chosen = []
        for item in self.items:
            cancelled = item.get("status") == "cancelled"
            if cancelled and not show_deleted and not item.get("recurringEventId"):
                continue
            if updated_min is not None and (parse(item.get("updated", "")) or 0) < updated_min:
                continue
            if time_min is not None and not item.get("recurrence"):
                end = item.get("end", {})
                ends = parse(end.get("dateTime") or end.get("date") or "")
                if ends is not None and ends < time_min:
                    continue
            chosen.append(item)
        token = params.get("pageToken", ["p0"])[0]
        offset = int(token[1:]) if token.startswith("p") and token[1:].isdigit() else 0
        zone = params.get("timeZone", [CALENDAR_ZONE])[0]
        page = [rendered(item, zone) for item in chosen[offset:offset + self.page_size]]
        value = {"kind": "calendar#events", "summary": "Work", "timeZone": "Europe/Berlin",
                 "accessRole": "owner", "defaultReminders": self.defaults, "items": page}
        if offset + self.page_size < len(chosen):
            value["nextPageToken"] = "p%d" % (offset + self.page_size)
        return 200, value

    def read(self, body):
        self.written = body.decode("utf-8", "replace")
        try:
            value = json.loads(self.written)
        except ValueError:
            return None
        return value if isinstance(value, dict) else None

    def create(self, body):
        event = self.read(body)
        if event is None:
            return error(400, "Parse Error")
        self.serial += 1
        event["id"] = "ev%04d" % self.serial
        event["status"] = "confirmed"
        self.stamp_version(event)
        event.setdefault("sequence", 0)
        self.normalise(event)
        self.items.append(event)
        return 200, rendered(event, CALENDAR_ZONE)

    def update(self, event_id, body, if_match):
        stored = self.find(event_id)
        if stored is None:
            return error(404, "Not Found")
        if stored.get("status") == "cancelled":
            return error(410, "Resource has been deleted")
        if self.conflict:
            self.conflict -= 1
            self.stamp_version(stored)
        self.read(body)
        if if_match is not None and if_match != "*" and if_match != stored.get("etag"):
            return error(412, "Precondition Failed")
        event = self.read(body)
        if event is None:
            return error(400, "Parse Error")
        event["id"] = event_id
        event["status"] = "confirmed"
        self.stamp_version(event)
        self.normalise(event)
        self.items[self.items.index(stored)] = event
        return 200, rendered(event, CALENDAR_ZONE)

    def delete(self, event_id):
        stored = self.find(event_id)
        if stored is None:
            return error(404, "Not Found")
        if stored.get("status") == "cancelled":
            return error(410, "Resource has been deleted")
        stored["status"] = "cancelled"
        self.stamp_version(stored)
        return 204, b""
