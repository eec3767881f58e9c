#!/usr/bin/env python3
"""Writes the category fixture skin: CategorySkin/ (a folder skin) and
CategorySkin.p2skin (the same skin as a package), beside this script.

The pictures are plain filled rectangles of the sizes the icon placement
cares about; each size has its own colour so a test can tell them apart.
The package's entry order is fixed here because the scan keeps the first
picture of a file name in archive order."""
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

SKIN_XML = """<?xml version="1.0" encoding="UTF-8"?>
<!-- A skin whose category template declares one setting of every kind.
     Written by make-category-skin.py. -->
<skin version="1.0">
  <info>
    <version>1.0</version>
    <author>Plumetra tests</author>
    <comment>Category settings of every kind.</comment>
  </info>
  <categories>
    <template>
      <setting name="Text_colour" type="color" default="255,0,0" description="Colour of the event's text"/>
      <setting name="Border_width" type="integer" default="1" description="Width of the border in pixels"/>
      <setting name="Icon" type="image" path="icons" description="Icon beside the event"/>
      <setting name="Badge" type="image" values="badge-.*" description="Badge in the corner"/>
      <setting name="Priority" type="list" values="Low:1;High:2" default="1"/>
      <setting name="Mood" type="list" values="calm;busy" default="calm"/>
      <setting name="Note" description="Text shown under the title"/>
    </template>
  </categories>
  <windows>
    <window id="Month" default="1" w="200" h="100"/>
  </windows>
</skin>
"""


def png(width, height, rgba):
    """An RGBA PNG of one colour."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgba) * width
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height, 9))
            + chunk(b"IEND", b""))


# (path inside the skin, contents), in package order.
FILES = [
    ("skin.xml", SKIN_XML.encode("utf-8")),
    ("icons/square16.png", png(16, 16, (200, 0, 0, 255))),
    ("icons/square25.png", png(25, 25, (0, 200, 0, 255))),
    ("icons/wide24x10.png", png(24, 10, (0, 0, 200, 255))),
    ("icons/wide48x32.png", png(48, 32, (200, 200, 0, 255))),
    ("icons/tall30x100.png", png(30, 100, (0, 200, 200, 255))),
    ("icons/readme.txt", b"Not a picture.\n"),
    # Same file name as the first picture, in a deeper folder: the
    # package keeps the first; the folder scan does not descend.
    ("icons/more/square16.png", png(16, 16, (10, 10, 10, 255))),
    ("badge-star.png", png(16, 16, (255, 128, 0, 255))),
    ("other/outside.png", png(16, 16, (90, 90, 90, 255))),
]


def main():
    folder = os.path.join(HERE, "CategorySkin")
    for name, data in FILES:
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
    with zipfile.ZipFile(os.path.join(HERE, "CategorySkin.p2skin"), "w", zipfile.ZIP_DEFLATED) as package:
        for name, data in FILES:
            # A fixed time keeps the package the same byte for byte.
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            package.writestr(info, data)


if __name__ == "__main__":
    main()
