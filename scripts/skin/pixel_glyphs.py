"""Reads the pixel glyph table shared by the pixel font and the skin's pixel texts."""

GLYPH_HEIGHT = 5


def read_glyphs(path):
    """Returns {character: [row strings]} from the glyph table at path."""
    glyphs = {}
    current = None
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            line = raw.rstrip("\n")
            if not line or line.startswith("#") and current is None:
                continue
            if line.startswith("glyph "):
                name = line[len("glyph "):]
                current = " " if name == "space" else name
                if len(current) != 1 or current in glyphs:
                    raise ValueError(f"{path}:{number}: bad or repeated glyph {name!r}")
                glyphs[current] = []
                continue
            if current is None or set(line) - {"#", "."}:
                raise ValueError(f"{path}:{number}: unexpected line {line!r}")
            rows = glyphs[current]
            if rows and len(line) != len(rows[0]):
                raise ValueError(f"{path}:{number}: row width differs in {current!r}")
            rows.append(line)
            if len(rows) == GLYPH_HEIGHT:
                current = None
    for char, rows in glyphs.items():
        if len(rows) != GLYPH_HEIGHT:
            raise ValueError(f"{path}: glyph {char!r} has {len(rows)} rows")
    return glyphs


def glyph_for(glyphs, char):
    """The glyph of char; lower case is drawn with the capitals, unknowns as '?'."""
    return glyphs.get(char) or glyphs.get(char.upper()) or glyphs["?"]


def text_width(glyphs, text):
    """Width in glyph pixels of text, including one spacing column per glyph but the last."""
    widths = [len(glyph_for(glyphs, c)[0]) for c in text]
    return sum(widths) + max(len(widths) - 1, 0)
