#!/usr/bin/python3
"""Builds the made-up single-line TrueType fonts of the tests:

test-strokes.ttf: open strokes as contours running out and back over
themselves, plus one genuinely closed O.

test-open-strokes.ttf: each stroke an open path stored as one contour whose
closing segment is no part of the design, as CAD programs write single-line
fonts; two-point strokes (the H's stems and bar) run out and back by
themselves; a closed shape (O) repeats its first point at its end. OPEN_DESIGN
holds the strokes as designed, for the test that compares the tool's
segments with them.

    python3 make-test-strokes-ttf.py test-strokes.ttf test-open-strokes.ttf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates

# Strokes of test-open-strokes.ttf: lists of (x, y, on-curve) points, each
# drawn from its first point to its last and no further.
OPEN_DESIGN = {
    "H": [[(100, 0, 1), (100, 700, 1)], [(500, 0, 1), (500, 700, 1)],
          [(100, 350, 1), (500, 350, 1)]],
    "I": [[(300, 0, 1), (300, 700, 1)]],
    "V": [[(0, 700, 1), (300, 0, 1), (600, 700, 1)]],
    "W": [[(0, 700, 1), (150, 0, 1), (300, 500, 1), (450, 0, 1), (600, 700, 1)]],
    "A": [[(0, 0, 1), (300, 700, 1), (600, 0, 1)], [(129, 300, 1), (471, 300, 1)]],
    "C": [[(550, 600, 1), (450, 700, 0), (300, 700, 1), (50, 700, 0), (50, 350, 1),
           (50, 0, 0), (300, 0, 1), (450, 0, 0), (550, 100, 1)]],
    "E": [[(550, 700, 1), (50, 700, 1), (50, 0, 1), (550, 0, 1)],
          [(50, 350, 1), (450, 350, 1)]],
    "S": [[(550, 600, 1), (500, 700, 0), (300, 700, 1), (50, 700, 0), (50, 525, 1),
           (50, 350, 0), (300, 350, 1), (550, 350, 0), (550, 175, 1), (550, 0, 0),
           (300, 0, 1), (100, 0, 0), (50, 100, 1)]],
    "two": [[(50, 550, 1), (100, 700, 0), (300, 700, 1), (550, 700, 0), (550, 500, 1),
             (550, 350, 0), (50, 0, 1), (550, 0, 1)]],
    "O": [[(300, 0, 1), (600, 0, 0), (600, 350, 1), (600, 700, 0), (300, 700, 1),
           (0, 700, 0), (0, 350, 1), (0, 0, 0), (300, 0, 1)]],
}
OPEN_CHARACTERS = {"H": "H", "I": "I", "V": "V", "W": "W", "A": "A", "C": "C", "E": "E",
                   "S": "S", "two": "2", "O": "O"}


def out_and_back(pen, points):
    """A stroke through `points` as one contour that returns the same way."""
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    for p in reversed(points[1:-1]):
        pen.lineTo(p)
    pen.closePath()


def glyph(draw):
    pen = TTGlyphPen(None)
    draw(pen)
    return pen.glyph()


def draw_h(pen):
    out_and_back(pen, [(100, 0), (100, 700)])
    out_and_back(pen, [(500, 0), (500, 700)])
    out_and_back(pen, [(100, 350), (500, 350)])


def draw_i(pen):
    out_and_back(pen, [(300, 0), (300, 700)])


def draw_u(pen):
    # A curve out and the same curve back: on-curve, off-curve, on-curve.
    pen.moveTo((0, 700))
    pen.lineTo((0, 200))
    pen.qCurveTo((0, 0), (300, 0))
    pen.qCurveTo((600, 0), (600, 200))
    pen.lineTo((600, 700))
    pen.lineTo((600, 200))
    pen.qCurveTo((600, 0), (300, 0))
    pen.qCurveTo((0, 0), (0, 200))
    pen.closePath()


def draw_o(pen):
    pen.moveTo((300, 0))
    pen.qCurveTo((600, 0), (600, 350))
    pen.qCurveTo((600, 700), (300, 700))
    pen.qCurveTo((0, 700), (0, 350))
    pen.qCurveTo((0, 0), (300, 0))
    pen.closePath()


def draw_empty(pen):
    pass


def stored_glyph(strokes):
    """A glyph whose contours hold exactly the given points: no point is
    added or taken away, not even a last point repeating the first."""
    g = Glyph()
    points = [(x, y) for stroke in strokes for (x, y, _) in stroke]
    g.coordinates = GlyphCoordinates(points)
    g.flags = bytearray(on for stroke in strokes for (_, _, on) in stroke)
    ends = []
    for stroke in strokes:
        ends.append((ends[-1] if ends else -1) + len(stroke))
    g.endPtsOfContours = ends
    g.numberOfContours = len(strokes)
    g.program = None
    from fontTools.ttLib.tables import ttProgram
    g.program = ttProgram.Program()
    g.program.fromBytecode(b"")
    return g


def build_open(path):
    names = [".notdef", "space"] + list(OPEN_DESIGN)
    glyphs = {".notdef": glyph(draw_empty), "space": glyph(draw_empty)}
    for name, strokes in OPEN_DESIGN.items():
        glyphs[name] = stored_glyph(strokes)
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {0x20: "space"}
    cmap.update({ord(c): name for name, c in OPEN_CHARACTERS.items()})
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    # The left side bearing is the glyph's left edge, as in any real font.
    fb.setupHorizontalMetrics({
        name: (700 if name != "space" else 400,
               min((x for stroke in OPEN_DESIGN.get(name, []) for (x, _, _) in stroke), default=0))
        for name in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Test Open Strokes", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                sCapHeight=700, version=2)
    fb.setupPost()
    fb.save(path)


def main(path):
    names = [".notdef", "space", "H", "I", "U", "O"]
    drawings = {".notdef": draw_empty, "space": draw_empty, "H": draw_h, "I": draw_i,
                "U": draw_u, "O": draw_o}
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x20: "space", ord("H"): "H", ord("I"): "I", ord("U"): "U",
                          ord("O"): "O"})
    fb.setupGlyf({name: glyph(drawings[name]) for name in names})
    fb.setupHorizontalMetrics({name: (600 if name != "space" else 400, 0) for name in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Test Strokes TT", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                sCapHeight=700, version=2)
    fb.setupPost()
    fb.save(path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "test-strokes.ttf")
    build_open(sys.argv[2] if len(sys.argv) > 2 else "test-open-strokes.ttf")
