#!/usr/bin/python3
"""Builds the pixel font "brenick 05_55" from the committed glyph table.

usage: make_pixel_font.py GLYPH_TABLE OUTPUT.ttf

One glyph pixel is 100 font units on a 1000-unit em, so at a pixel size of 10 every
glyph pixel lands on one screen pixel; the capitals are 5 pixels high on the baseline.
"""

import os
import sys

import fontforge

from pixel_glyphs import GLYPH_HEIGHT, read_glyphs

UNIT = 100
FAMILY = "brenick 05_55"


def draw_glyph(glyph, rows):
    pen = glyph.glyphPen()
    for r, row in enumerate(rows):
        top = (GLYPH_HEIGHT - r) * UNIT
        c = 0
        while c < len(row):
            if row[c] != "#":
                c += 1
                continue
            start = c
            while c < len(row) and row[c] == "#":
                c += 1
            # One rectangle per horizontal run, clockwise as TrueType outlines want.
            pen.moveTo((start * UNIT, top - UNIT))
            pen.lineTo((start * UNIT, top))
            pen.lineTo((c * UNIT, top))
            pen.lineTo((c * UNIT, top - UNIT))
            pen.closePath()
    pen = None
    glyph.removeOverlap()
    glyph.width = (len(rows[0]) + 1) * UNIT


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    glyphs = read_glyphs(argv[1])
    font = fontforge.font()
    font.encoding = "UnicodeBmp"
    font.em = 1000
    font.ascent = 800
    font.descent = 200
    font.familyname = FAMILY
    font.fontname = "brenick05_55"
    font.fullname = FAMILY
    font.weight = "Regular"
    font.copyright = "Drawn for Morvane from its own glyph table."
    font.version = "2.0"
    font.appendSFNTName("English (US)", "Family", FAMILY)
    font.appendSFNTName("English (US)", "SubFamily", "Regular")
    for char, rows in glyphs.items():
        draw_glyph(font.createChar(ord(char)), rows)
        lower = char.lower()
        if lower != char and lower not in glyphs:
            draw_glyph(font.createChar(ord(lower)), rows)
    notdef = font.createChar(-1, ".notdef")
    draw_glyph(notdef, glyphs["?"])
    os.makedirs(os.path.dirname(os.path.abspath(argv[2])), exist_ok=True)
    font.generate(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
