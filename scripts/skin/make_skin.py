#!/usr/bin/python3
"""Draws the "murrey" skin and the program's built-in bitmaps.

usage: make_skin.py GLYPH_TABLE SKIN_DIR BITMAP_DIR

Every image is drawn here from the palette below (no image is taken from elsewhere) and
written as a 24-bit BMP. Magenta RGB(255,0,255) marks the pixels that the player makes
transparent. Sizes follow the rectangles in which the player draws each image.
"""

import math
import os
import struct
import sys

from pixel_glyphs import GLYPH_HEIGHT, glyph_for, read_glyphs, text_width

MAGENTA = (255, 0, 255)
WHITE = (255, 255, 255)
VIOLET = (27, 22, 41)  # frame of the skinned dialogs
VIOLET_DEEP = (19, 16, 27)
VIOLET_BAND = (38, 32, 52)
VIOLET_TOP = (56, 48, 80)
VIOLET_LINE = (76, 71, 89)
GREY = (131, 127, 141)
GREY_DARK = (83, 78, 96)
GREY_LIGHT = (197, 197, 197)
ORANGE = (255, 178, 67)
ORANGE_DARK = (222, 138, 30)
GREEN = (75, 177, 48)
GREEN_LIGHT = (128, 214, 96)
LAVENDER = (236, 233, 242)
LAVENDER_DARK = (214, 208, 228)
OUTLINE = (173, 164, 191)
TITLE_STRIP = (223, 220, 229)
TEXT = (78, 73, 93)

GLYPHS = {}


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


class Canvas:
    def __init__(self, width, height, fill=MAGENTA):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def get(self, x, y):
        return self.pixels[y][x]

    def fill(self, left, top, right, bottom, colour):
        for y in range(max(top, 0), min(bottom, self.height)):
            for x in range(max(left, 0), min(right, self.width)):
                self.pixels[y][x] = colour

    def vgradient(self, left, top, right, bottom, upper, lower):
        span = max(bottom - top - 1, 1)
        for y in range(top, bottom):
            self.fill(left, y, right, y + 1, mix(upper, lower, (y - top) / span))

    def frame(self, left, top, right, bottom, colour):
        self.fill(left, top, right, top + 1, colour)
        self.fill(left, bottom - 1, right, bottom, colour)
        self.fill(left, top, left + 1, bottom, colour)
        self.fill(right - 1, top, right, bottom, colour)

    def disc(self, cx, cy, radius, colour):
        """Pixels whose centres lie within radius of (cx, cy); cx, cy may be halves."""
        for y in range(self.height):
            for x in range(self.width):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.pixels[y][x] = colour

    def shaded_disc(self, cx, cy, radius, upper, lower):
        for y in range(self.height):
            t = y / max(self.height - 1, 1)
            for x in range(self.width):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.pixels[y][x] = mix(upper, lower, t)

    def polygon(self, points, colour):
        """Fills a polygon by pixel centres (even-odd rule)."""
        for y in range(self.height):
            py = y + 0.5
            crossings = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= py < y1) or (y1 <= py < y0):
                    crossings.append(x0 + (py - y0) * (x1 - x0) / (y1 - y0))
            crossings.sort()
            for a, b in zip(crossings[::2], crossings[1::2]):
                for x in range(self.width):
                    if a <= x + 0.5 < b:
                        self.pixels[y][x] = colour

    def text(self, x, y, text, colour, scale=1):
        """Pixel text from the glyph table; (x, y) is the top left of the capitals."""
        for char in text:
            rows = glyph_for(GLYPHS, char)
            for r, row in enumerate(rows):
                for c, cell in enumerate(row):
                    if cell == "#":
                        self.fill(x + c * scale, y + r * scale, x + (c + 1) * scale,
                                  y + (r + 1) * scale, colour)
            x += (len(rows[0]) + 1) * scale

    def centred_text(self, left, top, right, bottom, text, colour, scale=1):
        w = text_width(GLYPHS, text) * scale
        h = GLYPH_HEIGHT * scale
        self.text(left + (right - left - w) // 2, top + (bottom - top - h) // 2, text, colour,
                  scale)

    def paste(self, other, x, y):
        for r in range(other.height):
            for c in range(other.width):
                if other.pixels[r][c] != MAGENTA:
                    self.set(x + c, y + r, other.pixels[r][c])

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        stride = (self.width * 3 + 3) & ~3
        data = bytearray()
        for row in reversed(self.pixels):
            line = bytearray()
            for r, g, b in row:
                line += bytes((b, g, r))
            line += bytes(stride - len(line))
            data += line
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(data),
                           2835, 2835, 0, 0)
        with open(path, "wb") as out:
            out.write(header + info + data)


# ---- dialog frame -------------------------------------------------------------------------

TITLE_HEIGHT = 22


def title_background(width, top, bottom):
    """The rows top..bottom of the title bar gradient, so buttons blend into it."""
    canvas = Canvas(width, bottom - top)
    for y in range(top, bottom):
        if y == 0:
            colour = VIOLET_LINE
        elif y == TITLE_HEIGHT - 1:
            colour = VIOLET_DEEP
        else:
            colour = mix(VIOLET_TOP, VIOLET, (y - 1) / (TITLE_HEIGHT - 3))
        canvas.fill(0, y - top, width, y - top + 1, colour)
    return canvas


def title_bar():
    return title_background(64, 0, TITLE_HEIGHT)


def title_text():
    canvas = title_background(133, 3, 17)
    canvas.fill(1, 2, 11, 12, VIOLET_DEEP)
    canvas.fill(2, 3, 10, 11, ORANGE)
    note = [(4, 9), (4, 4), (8, 3), (8, 8), (7, 8), (7, 5), (5, 5), (5, 9)]
    canvas.polygon([(x + 0.0, y + 0.0) for x, y in note], VIOLET_DEEP)
    canvas.text(15, 2, "MORVANE", GREY_LIGHT, 2)
    canvas.text(15 + text_width(GLYPHS, "MORVANE") * 2 + 6, 7, "BETA", ORANGE)
    return canvas


def title_button(draw):
    canvas = title_background(16, 3, 19)
    canvas.frame(0, 0, 16, 16, VIOLET_LINE)
    draw(canvas)
    return canvas


def close_mark(canvas):
    for i in range(8):
        for dx in (0, 1):
            canvas.set(4 + i + dx - 1 + 1, 4 + i, GREY_LIGHT)
            canvas.set(11 - i - dx + 1 - 1, 4 + i, GREY_LIGHT)


def tray_mark(canvas):
    canvas.polygon([(4.0, 4.0), (12.0, 4.0), (8.0, 9.0)], GREY_LIGHT)
    canvas.fill(4, 11, 12, 13, ORANGE)


def more_mark(canvas):
    for x in (4, 7, 10):
        canvas.fill(x, 7, x + 2, 9, GREY_LIGHT)


def dialog_title_close():
    canvas = Canvas(8, 9, TITLE_STRIP)
    for i in range(7):
        canvas.set(i, i + 1, TEXT)
        canvas.set(6 - i, i + 1, TEXT)
    canvas.set(7, 1, TEXT)
    canvas.set(7, 7, TEXT)
    return canvas


def network_fail():
    canvas = Canvas(722, 455, WHITE)
    canvas.vgradient(0, 0, 722, 455, WHITE, LAVENDER)
    canvas.frame(0, 0, 722, 455, OUTLINE)
    # Two plug halves pulled apart, with a red cross between them.
    canvas.fill(200, 150, 300, 190, GREY_DARK)
    canvas.fill(300, 160, 330, 168, GREY)
    canvas.fill(300, 172, 330, 180, GREY)
    canvas.fill(120, 164, 200, 176, VIOLET_LINE)
    canvas.fill(420, 150, 520, 190, GREY_DARK)
    canvas.fill(400, 154, 420, 186, GREY)
    canvas.fill(520, 164, 600, 176, VIOLET_LINE)
    for i in range(30):
        canvas.fill(350 + i, 155 + i, 354 + i, 159 + i, (208, 52, 52))
        canvas.fill(380 - i, 155 + i, 384 - i, 159 + i, (208, 52, 52))
    canvas.centred_text(0, 230, 722, 270, "NETWORK CONNECTION LOST", GREY_DARK, 4)
    canvas.centred_text(0, 285, 722, 305, "THE PLAYER RECONNECTS BY ITSELF", GREY, 2)
    return canvas


def auto_tip():
    # Transparent except a dotted rule under the notice, so the panel shows through.
    canvas = Canvas(320, 16)
    for x in range(0, 320, 2):
        canvas.set(x, 15, LAVENDER_DARK)
    return canvas


# ---- player panel -------------------------------------------------------------------------

PANEL_W, PANEL_H = 811, 77
PANEL_TOP = (247, 245, 251)
PANEL_BOTTOM = (225, 220, 236)


def panel():
    canvas = Canvas(PANEL_W, PANEL_H)
    canvas.vgradient(0, 0, PANEL_W, PANEL_H, PANEL_TOP, PANEL_BOTTOM)
    canvas.fill(0, 0, PANEL_W, 11, VIOLET_BAND)
    canvas.fill(0, 11, PANEL_W, 12, VIOLET_LINE)
    canvas.fill(0, PANEL_H - 1, PANEL_W, PANEL_H, OUTLINE)
    canvas.frame(4, 13, 56, 65, OUTLINE)
    # The status display: a light inset panel behind the status word, time and bar.
    canvas.fill(84, 13, 280, 66, (252, 251, 254))
    canvas.frame(84, 13, 280, 66, OUTLINE)
    canvas.fill(85, 14, 279, 15, LAVENDER_DARK)
    # The transport housing behind previous, play/pause and next.
    canvas.fill(284, 20, 368, 60, LAVENDER)
    canvas.frame(284, 20, 368, 60, OUTLINE)
    canvas.disc(326, 39.5, 20, LAVENDER_DARK)
    canvas.disc(326, 39.5, 19, LAVENDER)
    # Volume and advert areas.
    canvas.frame(372, 28, 478, 52, LAVENDER_DARK)
    canvas.frame(478, 12, 802, 68, OUTLINE)
    canvas.text(700, 70, "MORVANE", LAVENDER_DARK)
    return canvas


def album_background():
    canvas = Canvas(48, 48, LAVENDER)
    canvas.vgradient(0, 0, 48, 48, WHITE, LAVENDER_DARK)
    canvas.disc(24, 24, 19, GREY_DARK)
    for r in (16, 12):
        canvas.disc(24, 24, r + 1, VIOLET_LINE)
        canvas.disc(24, 24, r, GREY_DARK)
    canvas.disc(24, 24, 7, ORANGE)
    canvas.disc(24, 24, 2, LAVENDER)
    return canvas


def title_line_background():
    canvas = Canvas(186, 18, WHITE)
    canvas.frame(0, 0, 186, 18, OUTLINE)
    for x, y in ((0, 0), (185, 0), (0, 17), (185, 17)):
        canvas.set(x, y, MAGENTA)
    canvas.fill(1, 1, 185, 2, LAVENDER)
    return canvas


def key_icon():
    canvas = Canvas(15, 15)
    canvas.disc(7.5, 7.5, 7, GREY_DARK)
    canvas.disc(7.5, 7.5, 5, LAVENDER)
    canvas.disc(7.5, 7.5, 2, ORANGE)
    return canvas


def info_icon():
    canvas = Canvas(15, 16)
    canvas.fill(0, 1, 15, 11, GREY_DARK)
    canvas.fill(1, 0, 14, 12, GREY_DARK)
    canvas.fill(2, 2, 13, 10, LAVENDER)
    canvas.polygon([(3.0, 11.0), (8.0, 11.0), (3.0, 16.0)], GREY_DARK)
    for y in (4, 7):
        canvas.fill(4, y, 11, y + 1, GREY_DARK)
    return canvas


def fav_icon():
    canvas = Canvas(15, 15)
    star = []
    for i in range(10):
        radius = 7.4 if i % 2 == 0 else 3.1
        angle = -math.pi / 2 + i * math.pi / 5
        star.append((7.5 + radius * math.cos(angle), 8.0 + radius * math.sin(angle)))
    canvas.polygon(star, ORANGE_DARK)
    inner = [(7.5 + (x - 7.5) * 0.6, 8.0 + (y - 8.0) * 0.6) for x, y in star]
    canvas.polygon(inner, ORANGE)
    return canvas


def play_list_toggle(up):
    canvas = Canvas(385, 11, VIOLET_BAND)
    canvas.fill(0, 10, 385, 11, VIOLET_LINE)
    label = "OPEN PLAY LIST" if up else "CLOSE PLAY LIST"
    canvas.centred_text(0, 0, 385, 10, label, GREY_LIGHT)
    width = text_width(GLYPHS, label)
    for x in ((385 - width) // 2 - 14, (385 + width) // 2 + 7):
        if up:
            canvas.polygon([(x + 0.0, 7.0), (x + 7.0, 7.0), (x + 3.5, 3.0)], ORANGE)
        else:
            canvas.polygon([(x + 0.0, 3.0), (x + 7.0, 3.0), (x + 3.5, 7.0)], ORANGE)
    return canvas


STATES = {
    # state: (ring, upper fill, lower fill, glyph colour, glyph offset)
    "normal": (GREY_DARK, WHITE, LAVENDER_DARK, VIOLET_LINE, 0),
    "over": (ORANGE_DARK, (255, 236, 206), ORANGE, VIOLET, 0),
    "push": (VIOLET, ORANGE_DARK, ORANGE, WHITE, 1),
}


def round_button(size_w, size_h, state, glyph):
    ring, upper, lower, glyph_colour, offset = STATES[state]
    canvas = Canvas(size_w, size_h)
    cx, cy = size_w / 2, size_h / 2
    radius = min(size_w, size_h) / 2 - 0.2
    canvas.disc(cx, cy, radius, ring)
    canvas.shaded_disc(cx, cy, radius - 1.5, upper, lower)
    glyph(canvas, cx + offset, cy + offset, glyph_colour)
    return canvas


def glyph_play(canvas, cx, cy, colour):
    canvas.polygon([(cx - 4, cy - 7), (cx - 4, cy + 7), (cx + 7, cy)], colour)


def glyph_pause(canvas, cx, cy, colour):
    canvas.fill(round(cx - 5), round(cy - 6), round(cx - 1), round(cy + 7), colour)
    canvas.fill(round(cx + 2), round(cy - 6), round(cx + 6), round(cy + 7), colour)


def glyph_previous(canvas, cx, cy, colour):
    canvas.fill(round(cx - 5), round(cy - 4), round(cx - 3), round(cy + 4), colour)
    canvas.polygon([(cx + 4, cy - 4), (cx + 4, cy + 4), (cx - 3, cy)], colour)


def glyph_next(canvas, cx, cy, colour):
    canvas.polygon([(cx - 4, cy - 4), (cx - 4, cy + 4), (cx + 3, cy)], colour)
    canvas.fill(round(cx + 3), round(cy - 4), round(cx + 5), round(cy + 4), colour)


def volume_icon():
    canvas = Canvas(6, 11)
    canvas.fill(0, 4, 2, 7, GREY_DARK)
    canvas.polygon([(2.0, 4.0), (5.0, 1.0), (5.0, 10.0), (2.0, 7.0)], GREY_DARK)
    return canvas


def play_list_title():
    canvas = Canvas(70, 27, WHITE)
    canvas.vgradient(0, 0, 70, 27, WHITE, LAVENDER_DARK)
    canvas.fill(0, 0, 70, 2, ORANGE)
    return canvas


# ---- built-in bitmaps ---------------------------------------------------------------------


def row_images():
    canvas = Canvas(40, 20)
    canvas.polygon([(6.0, 5.0), (6.0, 15.0), (15.0, 10.0)], GREEN)
    canvas.fill(25, 5, 28, 15, GREY)
    canvas.fill(31, 5, 34, 15, GREY)
    return canvas


PROGRESS_TROUGH = VIOLET_BAND
PROGRESS_SLOT = (52, 46, 70)


def progress_background():
    canvas = Canvas(359, 10, PROGRESS_TROUGH)
    for x in range(0, 359, 6):
        canvas.fill(x, 1, x + 5, 9, PROGRESS_SLOT)
    return canvas


def progress_segment():
    canvas = Canvas(6, 10, PROGRESS_TROUGH)
    canvas.vgradient(0, 1, 5, 9, GREEN_LIGHT, GREEN)
    return canvas


def check_images():
    canvas = Canvas(160, 16)

    def radio(index, on, ring, fill):
        cell = Canvas(16, 16)
        cell.disc(8, 8, 6.6, ring)
        cell.shaded_disc(8, 8, 5.4, WHITE, fill)
        if on:
            cell.disc(8, 8, 2.9, GREEN)
        canvas.paste(cell, index * 16, 0)

    def box(index, on, ring, fill):
        cell = Canvas(16, 16)
        cell.fill(2, 2, 14, 14, ring)
        cell.vgradient(3, 3, 13, 13, WHITE, fill)
        if on:
            for i, (x, y) in enumerate(((4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6),
                                        (10, 5), (11, 4))):
                cell.fill(x, y, x + 1, y + 2 + (i < 3), GREEN)
        canvas.paste(cell, index * 16, 0)

    radio(0, True, GREY_DARK, LAVENDER)
    radio(1, False, GREY_DARK, LAVENDER)
    box(2, True, GREY_DARK, LAVENDER)
    box(3, False, GREY_DARK, LAVENDER)
    radio(4, True, ORANGE_DARK, (255, 236, 206))
    radio(5, False, ORANGE_DARK, (255, 236, 206))
    box(6, True, ORANGE_DARK, (255, 236, 206))
    box(7, False, ORANGE_DARK, (255, 236, 206))
    radio(8, False, OUTLINE, TITLE_STRIP)
    box(9, False, OUTLINE, TITLE_STRIP)
    return canvas


def program_icon():
    canvas = Canvas(16, 16)
    canvas.fill(1, 0, 15, 16, VIOLET)
    canvas.fill(0, 1, 16, 15, VIOLET)
    canvas.polygon([(5.0, 12.0), (5.0, 4.0), (12.0, 2.0), (12.0, 10.0), (11.0, 10.0),
                    (11.0, 5.0), (6.0, 6.5), (6.0, 12.0)], ORANGE)
    canvas.disc(4.5, 12, 2.2, ORANGE)
    canvas.disc(10.5, 10, 2.2, ORANGE)
    return canvas


def skin_images():
    images = {
        "title.bmp": title_bar(),
        "titletext.bmp": title_text(),
        "close.bmp": title_button(close_mark),
        "go.to.shell.notify.bmp": title_button(tray_mark),
        "systemButtonMore.bmp": title_button(more_mark),
        "dialogTitleClose.bmp": dialog_title_close(),
        "network_fail_x.bmp": network_fail(),
        "autoTip.bmp": auto_tip(),
        "playimg/main.bmp": panel(),
        "playimg/pcbg.bmp": album_background(),
        "playimg/textbg.bmp": title_line_background(),
        "playimg/key.bmp": key_icon(),
        "playimg/INFO.bmp": info_icon(),
        "playimg/FAV.bmp": fav_icon(),
        "playimg/play.list.up.bmp": play_list_toggle(True),
        "playimg/play.list.down.bmp": play_list_toggle(False),
        "playimg/value.bmp": volume_icon(),
        "playimg/playListTitle.bmp": play_list_title(),
    }
    transport = {
        "pre": ("pre.bmp", "pre.over.bmp", "PREPUSH.bmp", 18, 19, glyph_previous),
        "next": ("NEXT.bmp", "NEXT.over.bmp", "NEXTPUSH.bmp", 18, 19, glyph_next),
        "play": ("play.bmp", "play.over.bmp", "play_PUSH.bmp", 32, 33, glyph_play),
        "pause": ("pause.bmp", "pause.over.bmp", "pausePUSH.bmp", 32, 33, glyph_pause),
    }
    for normal, over, push, w, h, glyph in transport.values():
        images["playimg/" + normal] = round_button(w, h, "normal", glyph)
        images["playimg/" + over] = round_button(w, h, "over", glyph)
        images["playimg/" + push] = round_button(w, h, "push", glyph)
    return images


def builtin_bitmaps():
    return {
        "148.bmp": row_images(),
        "150.bmp": progress_background(),
        "151.bmp": progress_segment(),
        "162.bmp": check_images(),
        "160.bmp": program_icon(),
    }


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    GLYPHS.update(read_glyphs(argv[1]))
    for name, canvas in skin_images().items():
        canvas.save(os.path.join(argv[2], name))
    for name, canvas in builtin_bitmaps().items():
        canvas.save(os.path.join(argv[3], name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
