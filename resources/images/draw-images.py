#!/usr/bin/env python3
"""Draws the images of the program's image archive (everything below res/
except the message-box icons, which icons/draw-icons.py draws).

    draw-images.py OUTPUT_FOLDER      writes OUTPUT_FOLDER/res/...
    draw-images.py --list             prints the names it writes
    draw-images.py --throbber FILE    writes the wizard's animation (a GIF)

Frame strips follow the bitmap elements' rule: frames side by side when the
strip is wider than high, else one below the other.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # leaves nothing behind in the source tree
from raster import Canvas, Shape, arc, circle, gif, line, number, number_width, polygon, rect, rotated, strip

WHITE = (255, 255, 255)
INK = (52, 58, 64)
GREY = (134, 142, 150)
LIGHT = (222, 226, 230)
BLUE = (34, 110, 196)
TEAL = (21, 128, 128)
GREEN = (47, 158, 68)
RED = (201, 42, 42)
ORANGE = (232, 120, 12)
YELLOW = (245, 190, 40)
BROWN = (168, 98, 46)
CALENDAR_RED = (214, 64, 52)


# -- built-in skin elements -------------------------------------------------

def calendar_page(size, day):
    """The status item's picture for one day of the month: a sheet with a
    coloured band and the day's number."""
    c = Canvas(size, size)
    s = size / 16.0
    body = rect(0.5 * s, 1.0 * s, size - 0.5 * s, size - 0.5 * s, 2.2 * s)
    c.paint((0, 0, 0, 70), body.moved(0, 0.6 * s))
    c.paint(WHITE, body)
    c.paint(CALENDAR_RED, body & rect(0, 0, size, 4.6 * s))
    c.paint(GREY, body.outline(max(0.8, 0.5 * s)), 0.8)
    text = str(day)
    height, width = 9.2 * s, max(1.35, 1.25 * s)
    left = (size - number_width(text, height, width)) / 2
    c.paint(INK, number(text, left, 5.6 * s, height, width))
    return c


def globe(state):
    """The link button of list rows: normal, pressed and hovered."""
    tone = {1: BLUE, 2: (20, 70, 140), 3: (60, 140, 230)}[state]
    c = Canvas(16, 16)
    ball = circle(8, 8, 6.8)
    c.paint(WHITE, ball.grown(0.6))
    c.paint(tone, ball)
    lines = (arc(8, 8, 6.8, 0, 359.9, 0.01) | line([(8, 1.4), (8, 14.6)], 1.0)
             | line([(1.4, 8), (14.6, 8)], 1.0) | arc(13, 8, 7.3, 225, 315, 1.0) | arc(3, 8, 7.3, 45, 135, 1.0)
             | line([(2.6, 4.6), (13.4, 4.6)], 0.9) | line([(2.6, 11.4), (13.4, 11.4)], 0.9))
    c.paint(WHITE, lines & ball, 0.85)
    return c


def resize_area():
    """Shown over a window while the user resizes it: a veil with a grip in
    the lower right corner, nine-sliced over the whole window."""
    c = Canvas(32, 32)
    c.paint((34, 110, 196, 60), rect(0, 0, 32, 32, 4))
    c.paint((34, 110, 196, 200), rect(0, 0, 32, 32, 4).outline(2))
    for offset in (8, 13, 18):
        c.paint(WHITE, line([(31 - offset, 29), (29, 31 - offset)], 1.6), 0.9)
    return c


def schedule_drag_area():
    c = Canvas(32, 32)
    c.paint((34, 110, 196, 90), rect(0, 0, 32, 32, 5))
    c.paint((34, 110, 196, 230), rect(0.5, 0.5, 31.5, 31.5, 5).outline(1.4))
    return c


def list_drag_start():
    c = Canvas(16, 16)
    c.paint(WHITE, circle(8, 8, 7.5))
    c.paint(BLUE, circle(8, 8, 6.5))
    for y in (5, 8, 11):
        c.paint(WHITE, line([(4.8, y), (11.2, y)], 1.4))
    return c


def list_drag_target():
    c = Canvas(64, 8)
    c.paint(BLUE, polygon([(0, 0.5), (5, 4), (0, 7.5)]))
    c.paint(BLUE, polygon([(64, 0.5), (59, 4), (64, 7.5)]))
    c.paint(BLUE, rect(2, 3, 62, 5, 1))
    return c


def sync_frame(step):
    """Four turns of two chasing arrows, stacked vertically."""
    c = Canvas(16, 16)
    c.paint(WHITE, circle(8, 8, 7.6), 0.9)
    turn = step * 90
    for base in (0, 180):
        c.paint(GREEN, arc(8, 8, 4.8, base + turn + 20, base + turn + 140, 1.8))
        tip = rotated([(8 + 0.0, 1.0), (8 + 3.2, 3.2), (8 + 0.0, 5.4)], 8, 8, base + turn + 140)
        c.paint(GREEN, polygon(tip))
    return c


def offline():
    c = Canvas(16, 16)
    c.paint(WHITE, circle(8, 8, 7.6))
    c.paint(RED, circle(8, 8, 6.6))
    c.paint(WHITE, line([(5, 5), (11, 11)], 1.9) | line([(11, 5), (5, 11)], 1.9))
    return c


def transparent():
    return Canvas(1, 1)


def arrow(direction, size=16, colour=INK):
    c = Canvas(size, size)
    s = size / 16.0
    points = [(4 * s, 6 * s), (8 * s, 10.5 * s), (12 * s, 6 * s)]
    if direction == "up":
        points = [(x, size - y) for x, y in points]
    elif direction == "left":
        points = [(size - y, x) for x, y in points]
    elif direction == "right":
        points = [(y, x) for x, y in points]
    c.paint(colour, line(points, 2.0 * s))
    return c


def speaker():
    c = Canvas(16, 16)
    c.paint(INK, polygon([(1.5, 6), (4.5, 6), (8.5, 2.5), (8.5, 13.5), (4.5, 10), (1.5, 10)]))
    c.paint(INK, arc(8.5, 8, 3.4, 45, 135, 1.3) | arc(8.5, 8, 6, 40, 140, 1.3))
    return c



def wizard_side():
    """The new-calendar wizard's picture beside its pages: a calendar sheet
    with a plus badge on a blue panel."""
    w, h = 116, 260
    c = Canvas(w, h)
    for y in range(h):  # darker towards the bottom
        t = y / (h - 1)
        c.paint(tuple(v * (1 - 0.35 * t) for v in BLUE), rect(0, y, w, y + 1))
    c.paint(WHITE, circle(w * 0.8, 40, 70), 0.08)
    c.paint(WHITE, circle(w * 0.1, h - 30, 55), 0.06)
    left, top, right, bottom = 16, 78, 100, 170
    body = rect(left, top, right, bottom, 7)
    c.paint((0, 0, 0, 80), body.moved(0, 3))
    c.paint(WHITE, body)
    c.paint(CALENDAR_RED, body & rect(left, top, right, top + 20))
    for ring in (left + 20, right - 20):
        c.paint(INK, rect(ring - 2.5, top - 7, ring + 2.5, top + 8, 2.5))
    for row in range(4):
        for col in range(5):
            x = left + 9 + col * 14.5
            y = top + 28 + row * 14.5
            c.paint(LIGHT if (row, col) != (2, 3) else CALENDAR_RED, rect(x, y, x + 9, y + 9, 1.5))
    c.paint(WHITE, circle(right - 4, bottom - 4, 17))
    c.paint(GREEN, circle(right - 4, bottom - 4, 14.5))
    c.paint(WHITE, line([(right - 12, bottom - 4), (right + 4, bottom - 4)], 3.6)
            | line([(right - 4, bottom - 12), (right - 4, bottom + 4)], 3.6))
    return c


def throbber_frame(step, count=8):
    """One frame of the wizard's busy animation: a ring of dots whose bright
    dot moves one place on per frame, the ones behind it fading."""
    c = Canvas(32, 32)
    for i in range(count):
        age = (step - i) % count
        angle = math.radians(i * 360.0 / count - 90)
        fade = age / float(count - 1)
        colour = tuple(b + (l - b) * fade for b, l in zip(BLUE, LIGHT))
        c.paint(colour, circle(16 + 11 * math.cos(angle), 16 + 11 * math.sin(angle), 3.4 - 1.2 * fade))
    return c


THROBBER_FRAMES = 8
# The colour of a wizard page, which the animation's soft edges blend into.
PAGE_COLOUR = (246, 245, 244)

# -- menu and tree icons (16 x 16) ------------------------------------------

def sheet(c, colour=WHITE):
    body = polygon([(2.5, 1.5), (10, 1.5), (13.5, 5), (13.5, 14.5), (2.5, 14.5)])
    c.paint(colour, body)
    c.paint(GREY, body.outline(1.0))
    c.paint(LIGHT, polygon([(10, 1.5), (10, 5), (13.5, 5)]))
    c.paint(GREY, line([(10, 1.8), (10, 5), (13.2, 5)], 0.9))


def calendar(c, band=CALENDAR_RED):
    body = rect(1.5, 2, 14.5, 14.5, 2)
    c.paint(WHITE, body)
    c.paint(band, body & rect(0, 0, 16, 5.5))
    c.paint(GREY, body.outline(1.0))
    c.paint(INK, line([(5, 1), (5, 3.5)], 1.3) | line([(11, 1), (11, 3.5)], 1.3))


def grid_dots(c):
    for y in (7.5, 10, 12.5):
        for x in (4, 6.7, 9.4, 12.1):
            c.paint(GREY, rect(x - 0.9, y - 0.8, x + 0.9, y + 0.8, 0.3))


def badge(c, kind):
    """A small sign in the lower right corner: plus, minus, go or cross."""
    c.paint(WHITE, circle(11.5, 11.5, 4.6))
    colour = {"plus": GREEN, "minus": RED, "go": GREEN, "cross": RED}[kind]
    c.paint(colour, circle(11.5, 11.5, 3.8))
    if kind == "plus":
        c.paint(WHITE, line([(9.4, 11.5), (13.6, 11.5)], 1.4) | line([(11.5, 9.4), (11.5, 13.6)], 1.4))
    elif kind == "minus":
        c.paint(WHITE, line([(9.4, 11.5), (13.6, 11.5)], 1.5))
    elif kind == "go":
        c.paint(WHITE, line([(10.6, 9.6), (12.6, 11.5), (10.6, 13.4)], 1.4))
    else:
        c.paint(WHITE, line([(10, 10), (13, 13)], 1.3) | line([(13, 10), (10, 13)], 1.3))


def chevrons(c, direction, count):
    colour = GREEN
    for i in range(count):
        dx = i * 3.2 * (1 if direction > 0 else -1)
        pts = [(7.6 + dx, 7.5), (10.4 + dx, 10.2), (7.6 + dx, 12.9)] if direction > 0 else \
              [(8.4 + dx, 7.5), (5.6 + dx, 10.2), (8.4 + dx, 12.9)]
        c.paint(WHITE, line(pts, 3.4))
        c.paint(colour, line(pts, 1.8))


def window(c, title=BLUE):
    body = rect(1, 2, 15, 14, 1.5)
    c.paint(WHITE, body)
    c.paint(title, body & rect(0, 0, 16, 5))
    c.paint(GREY, body.outline(1.0))


def plus_circle(c, colour=GREEN):
    c.paint(colour, circle(8, 8, 6.8))
    c.paint(WHITE, line([(4.6, 8), (11.4, 8)], 2) | line([(8, 4.6), (8, 11.4)], 2))


def cross(c, colour=RED, width=2.6):
    c.paint(colour, line([(3.5, 3.5), (12.5, 12.5)], width) | line([(12.5, 3.5), (3.5, 12.5)], width))


def tick(c, colour=GREEN):
    c.paint(colour, line([(2.5, 8.5), (6.3, 12.3), (13.5, 4)], 2.6))


def pencil(c):
    body = polygon(rotated([(6.5, 1), (9.5, 1), (9.5, 11), (8, 14), (6.5, 11)], 8, 8, 45))
    c.paint(YELLOW, body)
    c.paint(INK, body.outline(0.9))
    c.paint(INK, polygon(rotated([(7.3, 12.4), (8.7, 12.4), (8, 14)], 8, 8, 45)))


def clock(c):
    c.paint(WHITE, circle(8, 8, 7))
    c.paint(INK, circle(8, 8, 6.6).outline(1.2))
    c.paint(INK, line([(8, 3.8), (8, 8), (11, 9.6)], 1.3))


def round_sign(c, colour, mark):
    c.paint(colour, circle(8, 8, 7))
    if mark == "i":
        c.paint(WHITE, circle(8, 4.6, 1.2) | line([(8, 7.2), (8, 11.8)], 2))
    else:
        c.paint(WHITE, arc(8, 6.2, 2.4, 270, 150, 1.8) | line([(9.2, 8.3), (8, 9.6)], 1.8) | circle(8, 12, 1.1))


def gear(c):
    teeth = None
    for i in range(8):
        tooth = polygon(rotated([(6.8, 0.8), (9.2, 0.8), (9.2, 4), (6.8, 4)], 8, 8, i * 45))
        teeth = tooth if teeth is None else teeth | tooth
    body = (circle(8, 8, 5.4) | teeth) - circle(8, 8, 2.2)
    c.paint(GREY, body)
    c.paint(INK, body.outline(0.8))


def table(c):
    body = rect(1.5, 2.5, 14.5, 13.5, 1)
    c.paint(WHITE, body)
    c.paint(BLUE, body & rect(0, 0, 16, 5.2))
    c.paint(GREY, body.outline(1))
    c.paint(GREY, line([(1.5, 8.4), (14.5, 8.4)], 0.8) | line([(1.5, 11), (14.5, 11)], 0.8)
            | line([(6, 5.2), (6, 13.5)], 0.8) | line([(10.2, 5.2), (10.2, 13.5)], 0.8))


def lines_on_sheet(c, colour=GREY):
    sheet(c)
    for y in (7, 9.2, 11.4):
        c.paint(colour, line([(4.8, y), (11.2, y)], 1.0))


def brick(c):
    body = polygon([(1, 7), (8, 4), (15, 7), (15, 11), (8, 14), (1, 11)])
    c.paint(ORANGE, body)
    c.paint((255, 200, 140), polygon([(1, 7), (8, 4), (15, 7), (8, 10)]))
    c.paint(BROWN, body.outline(0.9) | line([(8, 10), (8, 14)], 0.8))


def disk(c):
    body = polygon([(1.5, 1.5), (12.5, 1.5), (14.5, 3.5), (14.5, 14.5), (1.5, 14.5)])
    c.paint(BLUE, body)
    c.paint(WHITE, rect(4, 1.5, 11.5, 6, 0.5))
    c.paint(LIGHT, rect(3.5, 9, 12.5, 14.5, 0.8))
    c.paint(INK, body.outline(0.8))


def printer(c):
    c.paint(WHITE, rect(4, 1.5, 12, 7, 0.5))
    c.paint(GREY, rect(4, 1.5, 12, 7, 0.5).outline(0.8))
    body = rect(1, 6, 15, 12, 1.5)
    c.paint(LIGHT, body)
    c.paint(INK, body.outline(0.9))
    c.paint(WHITE, rect(4, 10, 12, 14.8, 0.5))
    c.paint(GREY, rect(4, 10, 12, 14.8, 0.5).outline(0.8))
    c.paint(GREEN, circle(12.6, 8, 0.8))


def folder(c):
    c.paint(YELLOW, polygon([(1, 3), (6, 3), (7.5, 4.5), (15, 4.5), (15, 13.5), (1, 13.5)]))
    c.paint((250, 215, 110), rect(1, 6.5, 15, 13.5, 0.5))
    c.paint(BROWN, polygon([(1, 3), (6, 3), (7.5, 4.5), (15, 4.5), (15, 13.5), (1, 13.5)]).outline(0.8))


def speech(c):
    bubble = rect(1, 2, 15, 11, 3) | polygon([(4, 10), (4, 14.5), (8, 10)])
    c.paint(WHITE, bubble)
    c.paint(BLUE, bubble.outline(1.1))
    for x in (5, 8, 11):
        c.paint(BLUE, circle(x, 6.5, 0.9))


def house(c):
    c.paint(WHITE, polygon([(3, 7.5), (8, 3), (13, 7.5), (13, 14), (3, 14)]))
    c.paint(CALENDAR_RED, line([(1.5, 8.2), (8, 2.2), (14.5, 8.2)], 1.8))
    c.paint(INK, line([(3.2, 7.5), (3.2, 14), (12.8, 14), (12.8, 7.5)], 1.1))
    c.paint(BROWN, rect(6.6, 9.5, 9.4, 14))


def refresh(c):
    c.paint(GREEN, arc(8, 8, 5.2, 40, 320, 2.0))
    c.paint(GREEN, polygon(rotated([(8, 0.2), (11.6, 2.8), (8, 5.4)], 8, 8, 315)))


def magnifier(c):
    c.paint(WHITE, circle(6.5, 6.5, 4.6))
    c.paint(INK, circle(6.5, 6.5, 4.6).outline(1.6))
    c.paint(INK, line([(10, 10), (14, 14)], 2.4))


def checkbox(c, state):
    box = rect(2, 2, 14, 14, 2)
    c.paint(WHITE, box)
    c.paint(GREY, box.outline(1.2))
    if state == "all":
        tick(c)
    elif state == "toggle":
        c.paint(BLUE, polygon([(4, 12), (12, 4), (12, 12)]))


def arrow_badge(c, direction, colour=GREEN):
    pts = [(9, 11.5), (14.5, 11.5)] if direction > 0 else [(14.5, 11.5), (9, 11.5)]
    head = [(13, 8.6), (15.6, 11.5), (13, 14.4)] if direction > 0 else [(10.5, 8.6), (7.9, 11.5), (10.5, 14.4)]
    c.paint(WHITE, line(pts, 3.6) | line(head, 3.6))
    c.paint(colour, line(pts, 1.7) | line(head, 1.7))


def icon(paint):
    c = Canvas(16, 16)
    paint(c)
    return c


def month_icon(n):
    def paint(c):
        calendar(c)
        text = str(n)
        c.paint(INK, number(text, (16 - number_width(text, 7.6, 1.3)) / 2, 6.2, 7.6, 1.3))
    return paint


def both(*painters):
    def paint(c):
        for p in painters:
            p(c)
    return paint


ICONS = {
    "add.png": plus_circle,
    "accept.png": tick,
    "tick.png": tick,
    "cross.png": cross,
    "delete.png": lambda c: (c.paint(RED, circle(8, 8, 7)), cross_small(c)),
    "delete_all.png": lambda c: (cross(c, RED, 2.2), c.paint(RED, line([(1, 14.5), (15, 14.5)], 1.4))),
    "pencil.png": pencil,
    "help.png": lambda c: round_sign(c, BLUE, "?"),
    "information.png": lambda c: round_sign(c, BLUE, "i"),
    "house.png": house,
    "arrow_refresh.png": refresh,
    "options.png": gear,
    "table.png": table,
    "script.png": lines_on_sheet,
    "application.png": window,
    "application_add.png": both(window, lambda c: badge(c, "plus")),
    "application_delete.png": both(window, lambda c: badge(c, "minus")),
    "calendar_view_month.png": both(calendar, grid_dots),
    "calendar_view_day.png": both(calendar, lambda c: c.paint(BLUE, rect(3.5, 7.5, 12.5, 12.5, 1))),
    "calendar_add.png": both(calendar, lambda c: badge(c, "plus")),
    "calendar_delete.png": both(calendar, lambda c: badge(c, "minus")),
    "date.png": both(calendar, grid_dots),
    "date_next_month.png": both(calendar, lambda c: chevrons(c, 1, 1)),
    "date_prev_month.png": both(calendar, lambda c: chevrons(c, -1, 1)),
    "date_next_year.png": both(calendar, lambda c: chevrons(c, 1, 2)),
    "date_prev_year.png": both(calendar, lambda c: chevrons(c, -1, 2)),
    "clock.png": clock,
    "time.png": clock,
    "comment.png": speech,
    "brick.png": brick,
    "brick_add.png": both(brick, lambda c: badge(c, "plus")),
    "brick_delete.png": both(brick, lambda c: badge(c, "minus")),
    "brick_go.png": both(brick, lambda c: badge(c, "go")),
    "disk.png": disk,
    "disk_add.png": both(disk, lambda c: badge(c, "plus")),
    "printer.png": printer,
    "folder.png": folder,
    "skin-xml.png": both(lambda c: window(c, TEAL),
                         lambda c: c.paint(TEAL, line([(6, 7), (3.8, 9.5), (6, 12)], 1.3)
                                           | line([(10, 7), (12.2, 9.5), (10, 12)], 1.3))),
    "skin-ini.png": both(lambda c: window(c, GREY),
                         lambda c: c.paint(GREY, line([(4, 8), (12, 8)], 1.1) | line([(4, 11), (10, 11)], 1.1))),
    "expand.png": lambda c: (checkbox(c, "none"), c.paint(INK, line([(5, 8), (11, 8)], 1.5) | line([(8, 5), (8, 11)], 1.5))),
    "collapse.png": lambda c: (checkbox(c, "none"), c.paint(INK, line([(5, 8), (11, 8)], 1.5))),
    "arrange.png": lambda c: [c.paint(BLUE, line([(2, y), (2 + w, y)], 1.8)) for y, w in ((3.5, 12), (6.5, 9), (9.5, 6), (12.5, 3))],
    "asterisk_orange.png": lambda c: c.paint(ORANGE, line([(8, 2), (8, 14)], 2.6) | line([(2.8, 5), (13.2, 11)], 2.6)
                                             | line([(2.8, 11), (13.2, 5)], 2.6)),
    "backup.png": both(disk, lambda c: arrow_badge(c, 1)),
    "restore.png": both(disk, lambda c: arrow_badge(c, -1, BLUE)),
    "export.png": both(lines_on_sheet, lambda c: arrow_badge(c, 1)),
    "import.png": both(lines_on_sheet, lambda c: arrow_badge(c, -1, BLUE)),
    "page_white_copy.png": lambda c: (c.paint(GREY, rect(5, 0.5, 15, 11.5, 0.5).outline(1)),
                                      c.paint(WHITE, rect(1.5, 4.5, 11, 15, 0.5)),
                                      c.paint(GREY, rect(1.5, 4.5, 11, 15, 0.5).outline(1))),
    "page_white_move.png": both(sheet, lambda c: arrow_badge(c, 1, BLUE)),
    "select-all.png": lambda c: checkbox(c, "all"),
    "select-none.png": lambda c: checkbox(c, "none"),
    "select-toggle.png": lambda c: checkbox(c, "toggle"),
    "select-dupes.png": lambda c: (c.paint(GREY, rect(5, 1, 15, 11, 1.5).outline(1.1)), checkbox_small(c)),
    "zoom.png": magnifier,
}


# -- the about box and the manager's toolbar ---------------------------------

def logo_large(size=96):
    """The program's logo: a calendar sheet with a blue band, its rings and a
    green tick over the days."""
    c = Canvas(size, size)
    s = size / 16.0
    body = rect(1.2 * s, 2.0 * s, 14.8 * s, 15.0 * s, 2.0 * s)
    c.paint((0, 0, 0, 60), body.moved(0, 0.5 * s))
    c.paint(WHITE, body)
    c.paint(BLUE, body & rect(0, 0, size, 5.4 * s))
    c.paint(GREY, body.outline(0.4 * s), 0.8)
    for x in (4.6, 8.0, 11.4):
        c.paint(INK, rect((x - 0.45) * s, 0.9 * s, (x + 0.45) * s, 3.6 * s, 0.45 * s))
    for row in range(3):
        for col in range(4):
            x, y = (3.2 + col * 2.6) * s, (7.0 + row * 2.4) * s
            c.paint(LIGHT, rect(x, y, x + 1.6 * s, y + 1.4 * s, 0.3 * s))
    c.paint(WHITE, line([(4.6 * s, 10.6 * s), (7.2 * s, 13.0 * s), (12.2 * s, 7.4 * s)], 2.2 * s))
    c.paint(GREEN, line([(4.6 * s, 10.6 * s), (7.2 * s, 13.0 * s), (12.2 * s, 7.4 * s)], 1.3 * s))
    return c


def logo_artwork():
    """The artwork credit's picture: a round badge with a pencil stroke."""
    c = Canvas(48, 48)
    c.paint(TEAL, circle(24, 24, 22))
    c.paint(WHITE, circle(24, 24, 22).outline(2), 0.6)
    c.paint(WHITE, line([(14, 34), (32, 16)], 6))
    c.paint(YELLOW, line([(15, 33), (31, 17)], 3.6))
    c.paint(INK, polygon([(11, 37), (13, 31), (17, 35)]))
    return c


def toolbutton_add(hover):
    c = Canvas(32, 32)
    c.paint((0, 0, 0, 50), circle(16, 17, 13))
    c.paint((64, 180, 90) if hover else GREEN, circle(16, 16, 13))
    c.paint(WHITE, line([(16, 9), (16, 23)], 3.6) | line([(9, 16), (23, 16)], 3.6))
    return c


def search_background(part):
    """The search field's background: rounded ends and a middle to tile."""
    width = {"left": 10, "center": 8, "right": 10}[part]
    offset = {"left": 0, "center": -20, "right": -40}[part]
    c = Canvas(width, 32)
    field = rect(offset + 0.5, 4.5, offset + 49.5, 27.5, 11.5)
    c.paint(WHITE, field)
    c.paint(GREY, field.outline(1), 0.9)
    return c


def cross_small(c):
    c.paint(WHITE, line([(5.2, 5.2), (10.8, 10.8)], 1.9) | line([(10.8, 5.2), (5.2, 10.8)], 1.9))


def checkbox_small(c):
    box = rect(1, 5, 11, 15, 1.5)
    c.paint(WHITE, box)
    c.paint(GREY, box.outline(1.1))
    c.paint(GREEN, line([(3, 10), (5.4, 12.4), (9.4, 7.4)], 1.8))


# -- the options dialog's page bar and the search field's clear button ------

class ScaledCanvas:
    """Paints 16-pixel icon drawings onto a larger canvas, every shape (and
    so every stroke) grown by the same factor."""

    def __init__(self, canvas, factor, left=0.0, top=0.0):
        self.canvas, self.factor, self.left, self.top = canvas, factor, left, top

    def paint(self, colour, shape, opacity=1.0):
        f, dx, dy = self.factor, self.left, self.top
        x0, y0, x1, y1 = shape.box
        grown = Shape(lambda x, y: shape.dist((x - dx) / f, (y - dy) / f) * f,
                      (x0 * f + dx, y0 * f + dy, x1 * f + dx, y1 * f + dy))
        self.canvas.paint(colour, grown, opacity)
        return self


SETTINGS_PAGES = {
    "general": gear,
    "calendars": both(calendar, grid_dots),
    "skins": window,
    "advanced": table,
}
SETTINGS_TOOLS = {
    "help": lambda c: round_sign(c, BLUE, "?"),
    "reset": refresh,
}
BAR = (236, 239, 243)
BAR_EDGE = (200, 205, 212)


def settings_icon(paint, size, hover):
    """A page or tool picture of the options dialog's bar; under the mouse it
    sits on a soft blue spot."""
    c = Canvas(size, size)
    if hover:
        c.paint(BLUE, circle(size / 2, size / 2, size / 2 - 0.5), 0.16)
    paint(ScaledCanvas(c, size / 16.0 * 0.8, size * 0.1, size * 0.1))
    return c


def settings_background(width, height, top):
    """The bar's tile (also the page buttons' face): a pale strip with an
    edge on the right; the tile below the chosen page starts with a shadow."""
    c = Canvas(width, height)
    c.paint(BAR, rect(0, 0, width, height))
    c.paint(BAR_EDGE, rect(width - 1, 0, width, height))
    if top:
        for y in range(6):
            c.paint((0, 0, 0), rect(0, y, width - 1, y + 1), 0.12 * (6 - y) / 6)
    return c


def settings_small_background(size, top):
    """The face of the bar's help and reset buttons."""
    c = Canvas(size, size)
    face = rect(0.5, 0.5, size - 0.5, size - 0.5, 5)
    c.paint((248, 249, 251), face)
    c.paint(BAR_EDGE, face.outline(1))
    if top:
        c.paint((0, 0, 0), face & rect(0, 0, size, 3), 0.08)
    return c


def search_clear(hover):
    c = Canvas(16, 16)
    c.paint(INK if hover else GREY, circle(8, 8, 7))
    cross_small(c)
    return c


def settings_images():
    out = []
    for name, paint in SETTINGS_PAGES.items():
        for state in ("normal", "hover"):
            out.append(("button-settings-%s-%s.png" % (name, state),
                        (lambda p, h: lambda: settings_icon(p, 48, h))(paint, state == "hover")))
    for name, paint in SETTINGS_TOOLS.items():
        for state in ("normal", "hover"):
            out.append(("button-settings-%s-%s.png" % (name, state),
                        (lambda p, h: lambda: settings_icon(p, 20, h))(paint, state == "hover")))
    for state in ("normal", "top"):
        out.append(("button-settings-bg-%s.png" % state,
                    (lambda t: lambda: settings_background(124, 96, t))(state == "top")))
        out.append(("button-settings-smallbg-%s.png" % state,
                    (lambda t: lambda: settings_small_background(32, t))(state == "top")))
    out += [("search-clear-normal.png", lambda: search_clear(False)),
            ("search-clear-hover.png", lambda: search_clear(True))]
    return out


# -- the manager's toolbar, tabs and list ------------------------------------

def toolbutton(paint, colour, hover):
    """A manager tool button's picture: a white 16-pixel drawing, grown to
    32 pixels, on a coloured disc that lightens under the mouse."""
    c = Canvas(32, 32)
    c.paint((0, 0, 0, 50), circle(16, 17, 13))
    c.paint(colour, circle(16, 16, 13))
    if hover:
        c.paint(WHITE, circle(16, 16, 13), 0.18)
    paint(ScaledCanvas(c, 1.1, 7.2, 7.2))
    return c


TOOLBUTTONS = {
    # The show modes: the series' first day, today's, and the next ones.
    "original": (BLUE, lambda c: (c.paint(WHITE, rect(3, 3, 13, 13, 1.5).outline(1.6)),
                                  c.paint(WHITE, rect(4.5, 4.5, 8, 8)))),
    "current": (BLUE, lambda c: (c.paint(WHITE, rect(3, 3, 13, 13, 1.5).outline(1.6)),
                                 c.paint(WHITE, circle(8, 8, 2.4)))),
    "upcoming": (BLUE, lambda c: c.paint(WHITE, line([(3, 4), (7, 8), (3, 12)], 1.9)
                                         | line([(9, 4), (13, 8), (9, 12)], 1.9))),
    "sort": (TEAL, lambda c: c.paint(WHITE, line([(5, 2.5), (5, 13.5)], 1.8) | line([(2.5, 11), (5, 13.5), (7.5, 11)], 1.8)
                                     | line([(9.5, 4), (13.5, 4)], 1.6) | line([(9.5, 8), (12.5, 8)], 1.6)
                                     | line([(9.5, 12), (11.5, 12)], 1.6))),
    "edit": (ORANGE, lambda c: c.paint(WHITE, polygon(rotated([(6.5, 1), (9.5, 1), (9.5, 11), (8, 14), (6.5, 11)], 8, 8, 45)))),
    "delete": (RED, lambda c: c.paint(WHITE, line([(4, 4), (12, 12)], 2.2) | line([(12, 4), (4, 12)], 2.2))),
    "copy": (TEAL, lambda c: (c.paint(WHITE, rect(5.5, 2, 13.5, 10, 1).outline(1.5)),
                              c.paint(WHITE, rect(2.5, 6, 10.5, 14, 1)))),
    "move": (TEAL, lambda c: c.paint(WHITE, line([(2.5, 8), (12, 8)], 2) | line([(8.5, 4), (12.5, 8), (8.5, 12)], 2))),
    "change": (GREY, lambda c: c.paint(WHITE, line([(8, 2), (8, 14)], 2.2) | line([(2.8, 5), (13.2, 11)], 2.2)
                                       | line([(2.8, 11), (13.2, 5)], 2.2))),
}

MANAGER_TABS = {
    "events": both(calendar, grid_dots),
    "tasks": lambda c: checkbox(c, "all"),
}

TAG = (131, 144, 158)


def category_cap(side):
    """A category tag's rounded end; the list fills the body between the two
    in the same colour."""
    c = Canvas(6, 14)
    offset = 0 if side == "left" else -14
    c.paint(TAG, rect(offset + 0.5, 0.5, offset + 19.5, 13.5, 6.5))
    return c


def clock_badge(colour, mark):
    def paint(c):
        clock(c)
        c.paint(WHITE, circle(11.5, 11.5, 4.6))
        c.paint(colour, circle(11.5, 11.5, 3.8))
        if mark == "cross":
            c.paint(WHITE, line([(10, 10), (13, 13)], 1.3) | line([(13, 10), (10, 13)], 1.3))
        else:
            c.paint(WHITE, line([(10, 10), (13, 10), (10, 13), (13, 13)], 1.1))
    return paint


def link(c):
    c.paint(BLUE, circle(8, 8, 6.4).outline(1.3))
    c.paint(BLUE, line([(1.8, 8), (14.2, 8)], 1.1))
    c.paint(BLUE, rect(5.2, 2, 10.8, 14, 2.8).outline(1.1))


LIST_ICONS = {
    "manager-icon-alarm.png": clock,
    "manager-icon-dismissed-alarm.png": clock_badge(GREY, "cross"),
    "manager-icon-snoozed.png": clock_badge(BLUE, "z"),
    "manager-icon-recurring.png": refresh,
    "manager-icon-url.png": link,
    "icon-status-notstarted.png": lambda c: c.paint(GREY, circle(8, 8, 6).outline(1.5)),
    "icon-status-inprogress.png": lambda c: (c.paint(BLUE, circle(8, 8, 6).outline(1.5)),
                                             c.paint(BLUE, circle(8, 8, 6) & rect(0, 0, 8, 16))),
    "icon-status-completed.png": lambda c: (c.paint(GREEN, circle(8, 8, 7)),
                                            c.paint(WHITE, line([(4.6, 8.4), (7, 10.8), (11.6, 5.6)], 1.8))),
    "icon-status-cancelled.png": lambda c: (c.paint(RED, circle(8, 8, 7)), cross_small(c)),
    "icon-priority-high.png": lambda c: c.paint(RED, polygon([(8, 2.5), (13, 9), (10, 9), (10, 13.5), (6, 13.5), (6, 9), (3, 9)])),
    "icon-priority-medium.png": lambda c: c.paint(ORANGE, rect(3, 6, 13, 10, 2)),
    "icon-priority-low.png": lambda c: c.paint(BLUE, polygon([(8, 13.5), (13, 7), (10, 7), (10, 2.5), (6, 2.5), (6, 7), (3, 7)])),
}


def manager_images():
    out = []
    for name, (colour, paint) in TOOLBUTTONS.items():
        for state in ("normal", "hover"):
            out.append(("toolbutton-%s-%s.png" % (name, state),
                        (lambda p, k, h: lambda: toolbutton(p, k, h))(paint, colour, state == "hover")))
    for name, paint in MANAGER_TABS.items():
        for state in ("normal", "hover"):
            out.append(("button-manager-%s-%s.png" % (name, state),
                        (lambda p, h: lambda: settings_icon(p, 48, h))(paint, state == "hover")))
    out += [("manager-category-left.png", lambda: category_cap("left")),
            ("manager-category-right.png", lambda: category_cap("right"))]
    out += [(name, (lambda p: lambda: icon(p))(paint)) for name, paint in LIST_ICONS.items()]
    return out


for month in range(1, 13):
    ICONS["date_%d.png" % month] = month_icon(month)


def images():
    """Every image as (name below res/, canvas maker)."""
    out = [
        ("globe.png", lambda: strip([globe(1), globe(2), globe(3)])),
        ("trayicon-mac.png", lambda: strip([calendar_page(16, d) for d in range(1, 32)])),
        ("trayicon-large.png", lambda: strip([calendar_page(128, d) for d in range(1, 32)])),
        ("resize-area.png", resize_area),
        ("schedule-drag-area.png", schedule_drag_area),
        ("list-drag-start.png", list_drag_start),
        ("list-drag-target.png", list_drag_target),
        ("transparent.png", transparent),
        ("sync.png", lambda: strip([sync_frame(i) for i in range(4)], vertical=True)),
        ("offline.png", offline),
        ("speaker.png", speaker),
        ("add-alarm.png", lambda: icon(both(clock, lambda c: badge(c, "plus")))),
        ("remove.png", lambda: icon(lambda c: (c.paint(RED, circle(8, 8, 7)), cross_small(c)))),
        ("arrow-up.png", lambda: arrow("up")),
        ("arrow-down.png", lambda: arrow("down")),
        ("arrow-left.png", lambda: arrow("left")),
        ("arrow-right.png", lambda: arrow("right")),
        ("arrow-down-small.png", lambda: arrow("down", 8)),
        ("wizard.png", wizard_side),
        ("logo-large.png", logo_large),
        ("logo-artwork.png", logo_artwork),
        ("toolbutton-add-normal.png", lambda: toolbutton_add(False)),
        ("toolbutton-add-hover.png", lambda: toolbutton_add(True)),
        ("search-background-left.png", lambda: search_background("left")),
        ("search-background-center.png", lambda: search_background("center")),
        ("search-background-right.png", lambda: search_background("right")),
    ]
    out += settings_images()
    out += manager_images()
    out += [("icons/" + name, (lambda p: lambda: icon(p))(paint)) for name, paint in sorted(ICONS.items())]
    return out


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--throbber":
        with open(sys.argv[2], "wb") as out:
            out.write(gif([throbber_frame(i, THROBBER_FRAMES) for i in range(THROBBER_FRAMES)], 10, PAGE_COLOUR))
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if sys.argv[1] == "--list":
        print("\n".join("res/" + name for name, _ in images()))
        return
    for name, make in images():
        path = os.path.join(sys.argv[1], "res", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(make().png())


if __name__ == "__main__":
    main()
