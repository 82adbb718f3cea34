#!/usr/bin/python3
"""Builds test-strokes.ttf: a made-up single-line TrueType font whose open
strokes are closed contours running out and back over themselves, as
single-line fonts for engraving store them, plus one genuinely closed O.

    python3 make-test-strokes-ttf.py test-strokes.ttf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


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
