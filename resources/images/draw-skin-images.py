#!/usr/bin/env python3
"""Draws the pictures of the default skins into their folders.

    draw-skin-images.py SKINS_FOLDER    writes SKINS_FOLDER/<skin>/images/...
    draw-skin-images.py --list          prints the paths it writes

The skins are mostly fonts, solids and gradients; pictures are drawn only
where a shape needs them: rounded panels (drawn nine-sliced, so their
corners never stretch; an opaque one for the alarm window), the tooltip
bubble with its tail towards the pointer (one frame per placement), the
month buttons (normal, pressed and hovered), the alarm window's buttons,
the calendar's day marks and
the list rows' category marks, the event boxes of the large calendar and
the day and week schedules (one ground per category), the scroll bar and
thumb of the schedules and lists, and the task list's sub-task marks and
progress bar.
"""
import os
import sys

sys.dont_write_bytecode = True  # leaves nothing behind in the source tree
from raster import Canvas, circle, line, polygon, rect, strip

# Nivelle4 is for desktops that show per-pixel transparency: dark glass that
# reads on light and dark wallpapers alike. Tintabria stands on a copy of the
# desktop: light paper from gradients, opaque.
SKINS = {
    "Nivelle4": {
        "panel": (26, 30, 36, 214), "edge": (255, 255, 255, 46),
        # The alarm window stands over other windows, often over the lists:
        # through glass their text would mix with its own.
        "solid_panel": (30, 34, 41, 255),
        "bubble": (26, 30, 36, 236), "bubble_edge": (255, 255, 255, 70),
        "mark": (255, 255, 255), "hover": (255, 255, 255, 40), "press": (255, 255, 255, 80),
        "today": (98, 176, 232, 150), "today_edge": (255, 255, 255, 110), "event": (255, 255, 255, 230),
        "box": (98, 176, 232, 150), "box_edge": (255, 255, 255, 70), "box_alpha": 170,
        "bar": (255, 255, 255, 30), "thumb": (255, 255, 255, 120),
        "progress": (98, 176, 232, 90), "progress_edge": (98, 176, 232, 150),
        "button": ((255, 255, 255, 30), (255, 255, 255, 78), (255, 255, 255, 50)),
        "button_edge": (255, 255, 255, 90),
    },
    "Tintabria": {
        "bubble": (255, 253, 240, 250), "bubble_edge": (90, 90, 90, 200),
        "mark": (52, 58, 64), "hover": (0, 0, 0, 22), "press": (0, 0, 0, 48),
        "today": (38, 112, 166, 255), "today_edge": (20, 70, 110, 255), "event": (52, 58, 64, 230),
        "box": (196, 220, 238, 255), "box_edge": (38, 112, 166, 200), "box_alpha": 255, "box_tint": 0.6,
        "bar": (0, 0, 0, 20), "thumb": (0, 0, 0, 90),
        "progress": (38, 112, 166, 48), "progress_edge": (38, 112, 166, 110),
        "button": ((255, 255, 255, 255), (204, 221, 235, 255), (231, 239, 246, 255)),
        "button_edge": (0, 0, 0, 96),
    },
}

# The tooltip bubble: its tail lies inside the left and bottom margins of the
# nine-slice drawing (the skins give the margins 20,9,9,14).
BUBBLE_W, BUBBLE_H, BODY_H = 48, 44, 34


def panel(style, ground="panel"):
    """24 x 24, corners of radius 7: drawn with margins 8 on every side."""
    c = Canvas(24, 24)
    body = rect(0, 0, 24, 24, 7)
    c.paint(style[ground], body)
    c.paint(style["edge"], rect(0.5, 0.5, 23.5, 23.5, 6.5).outline(1.0))
    return c


def bubble(style, mirror_x, mirror_y):
    def at(x, y):
        return (BUBBLE_W - x if mirror_x else x, BUBBLE_H - y if mirror_y else y)

    body_top = 0.5 if not mirror_y else BUBBLE_H - BODY_H + 0.5
    body = rect(0.5, body_top, BUBBLE_W - 0.5, body_top + BODY_H - 1, 7)
    tail = polygon([at(8, BODY_H - 3), at(8, BUBBLE_H - 0.5), at(19, BODY_H - 3)])
    shape = body | tail
    c = Canvas(BUBBLE_W, BUBBLE_H)
    c.paint(style["bubble"], shape)
    c.paint(style["bubble_edge"], shape.outline(1.0))
    return c


def month_button(style, direction, state):
    """16 x 16: a chevron; pressed and hovered show a round shade behind it."""
    c = Canvas(16, 16)
    if state == 2:
        c.paint(style["press"], circle(8, 8, 7.5))
    elif state == 3:
        c.paint(style["hover"], circle(8, 8, 7.5))
    points = [(9.6, 4), (5.8, 8), (9.6, 12)] if direction < 0 else [(6.4, 4), (10.2, 8), (6.4, 12)]
    c.paint(style["mark"], line(points, 1.9), 0.85 if state == 1 else 1.0)
    return c


# Day marks of the month calendar: a dot under the day number for a day with
# events, one colour per category, and the rounded ground of today's cell.
CATEGORY_DOTS = {
    "birthday": (236, 110, 140), "holiday": (70, 170, 100),
    "work": (60, 140, 220), "personal": (230, 150, 40),
}


def dot(colour):
    """7 x 7: a round mark, drawn unscaled."""
    c = Canvas(7, 7)
    c.paint(colour, circle(3.5, 3.5, 2.9))
    return c


def row_dot(colour):
    """10 x 13: the same mark in front of a list row's first line, level
    with the small text's middle and a blank's width before the text."""
    c = Canvas(10, 13)
    c.paint(colour, circle(3.5, 7.0, 2.9))
    return c


def today_ground(style):
    """16 x 16, corners of radius 5: drawn with margins 6 on every side."""
    c = Canvas(16, 16)
    c.paint(style["today"], rect(1, 1, 15, 15, 5))
    c.paint(style["today_edge"], rect(1.5, 1.5, 14.5, 14.5, 4.5).outline(1.0))
    return c


def event_box(fill, edge):
    """12 x 12, corners of radius 3: drawn with margins 4 on every side."""
    c = Canvas(12, 12)
    c.paint(fill, rect(0, 0, 12, 12, 3))
    c.paint(edge, rect(0.5, 0.5, 11.5, 11.5, 2.5).outline(1.0))
    return c


def box_ground(colour, style):
    """A category's box colour: see-through on glass; on paper opaque and
    lightened, since a translucent box would take the tint of the row under
    it."""
    tint = style.get("box_tint", 0.0)
    lighter = tuple(int(c + (255 - c) * tint) for c in colour)
    return lighter + (style["box_alpha"],)


def scroll_part(colour, width):
    """8 x 24: a rounded bar of the width, centred; drawn with margins 4
    at the top and bottom."""
    c = Canvas(8, 24)
    left = (8 - width) / 2
    c.paint(colour, rect(left, 0, left + width, 24, width / 2))
    return c


# The task list: a parent row shows whether its sub-tasks are shown (a
# triangle pointing down) or collapsed (pointing right); a task in progress
# has a rounded bar behind its row, as long as the share done.
def subtask_mark(style, expanded):
    """9 x 9, drawn unscaled at the left of the row."""
    c = Canvas(9, 9)
    points = [(1, 2), (8, 2), (4.5, 7.5)] if expanded else [(2, 1), (7.5, 4.5), (2, 8)]
    c.paint(style["mark"], polygon(points), 0.8)
    return c


def progress_bar(style):
    """12 x 12, corners of radius 3: drawn with margins 4 on every side."""
    c = Canvas(12, 12)
    c.paint(style["progress"], rect(0, 0, 12, 12, 3))
    c.paint(style["progress_edge"], rect(0.5, 0.5, 11.5, 11.5, 2.5).outline(1.0))
    return c


# The alarm window's buttons: a rounded face for the labelled buttons
# (nine-sliced, so one picture serves every label's width) and a narrow one
# with a downward chevron that opens the snooze times. Normal, pressed and
# hovered, as the month buttons.
def button_face(style, state, width=24, chevron=False):
    """width x 24, corners of radius 6: drawn with margins 8 on every side."""
    c = Canvas(width, 24)
    c.paint(style["button"][state - 1], rect(0, 0, width, 24, 6))
    c.paint(style["button_edge"], rect(0.5, 0.5, width - 0.5, 23.5, 5.5).outline(1.0))
    if chevron:
        mid = width / 2
        c.paint(style["mark"], line([(mid - 3.8, 10), (mid, 13.8), (mid + 3.8, 10)], 1.8))
    return c


def images():
    out = []
    for skin, style in SKINS.items():
        if "panel" in style:
            out.append((skin + "/images/panel.png", lambda s=style: panel(s)))
        if "solid_panel" in style:
            out.append((skin + "/images/panel-solid.png", lambda s=style: panel(s, "solid_panel")))
        out += [
            (skin + "/images/tooltip.png",
             lambda s=style: strip([bubble(s, False, False), bubble(s, True, False),
                                    bubble(s, False, True), bubble(s, True, True)])),
            (skin + "/images/previous.png", lambda s=style: strip([month_button(s, -1, i) for i in (1, 2, 3)])),
            (skin + "/images/next.png", lambda s=style: strip([month_button(s, 1, i) for i in (1, 2, 3)])),
            (skin + "/images/today.png", lambda s=style: today_ground(s)),
            (skin + "/images/event.png", lambda s=style: dot(s["event"])),
            (skin + "/images/todo-collapsed.png", lambda s=style: subtask_mark(s, False)),
            (skin + "/images/todo-expanded.png", lambda s=style: subtask_mark(s, True)),
            (skin + "/images/todo-progress.png", lambda s=style: progress_bar(s)),
            (skin + "/images/button.png", lambda s=style: strip([button_face(s, i) for i in (1, 2, 3)])),
            (skin + "/images/button-choice.png",
             lambda s=style: strip([button_face(s, i, 22, True) for i in (1, 2, 3)])),
        ]
        out += [(skin + "/images/category-%s.png" % name, lambda c=colour: dot(c))
                for name, colour in CATEGORY_DOTS.items()]
        out += [(skin + "/images/category-%s-row.png" % name, lambda c=colour: row_dot(c))
                for name, colour in CATEGORY_DOTS.items()]
        out += [
            (skin + "/images/box.png", lambda s=style: event_box(s["box"], s["box_edge"])),
            (skin + "/images/scrollbar.png", lambda s=style: scroll_part(s["bar"], 4)),
            (skin + "/images/scrollthumb.png", lambda s=style: scroll_part(s["thumb"], 6)),
        ]
        out += [(skin + "/images/box-%s.png" % name,
                 lambda c=colour, s=style: event_box(box_ground(c, s), s["box_edge"]))
                for name, colour in CATEGORY_DOTS.items()]
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if sys.argv[1] == "--list":
        print("\n".join(name for name, _ in images()))
        return
    for name, make in images():
        path = os.path.join(sys.argv[1], name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(make().png())


if __name__ == "__main__":
    main()
