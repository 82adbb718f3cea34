#!/usr/bin/python3
"""Compares the strokes tracelyne-cli cuts with the glyphs as fontTools reads
them, curves sampled exactly and densely:

- the single-line font test-open-strokes.ttf: every stroke as designed and
  nothing more (no closing segment), each stretch cut once, and the font
  listed as single-line;
- DejaVu Sans (TrueType, whose implied on-curve points fall on half units)
  and a CFF font of cubic curves made here: every point of every curve
  within the curve tolerance of the cut segments, and every segment end on
  the curve.

    check_font_geometry.py TRACELYNE_CLI SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.basePen import BasePen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont

CLI, SOURCE = sys.argv[1], sys.argv[2]
FONTS = os.path.join(SOURCE, "tests", "fonts")
sys.path.insert(0, FONTS)
OPEN = __import__("make-test-strokes-ttf").OPEN_DESIGN
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TOLERANCE = 0.01
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def segments(font, text, height, env=None):
    out = subprocess.run([CLI, "--segments", "--font", font, "--height", str(height), "--", text],
                         capture_output=True, text=True, env=env, check=True).stdout
    rows = [list(map(float, line.split())) for line in out.splitlines() if line.strip()]
    return np.array(rows).reshape(-1, 4)


def quadratic(p0, p1, p2, n=200):
    t = np.linspace(0.0, 1.0, n)[:, None]
    return (1 - t) ** 2 * p0 + 2 * (1 - t) * t * p1 + t ** 2 * p2


def cubic(p0, p1, p2, p3, n=200):
    t = np.linspace(0.0, 1.0, n)[:, None]
    return ((1 - t) ** 3 * p0 + 3 * (1 - t) ** 2 * t * p1 + 3 * (1 - t) * t ** 2 * p2
            + t ** 3 * p3)


def line(p0, p1, n=50):
    t = np.linspace(0.0, 1.0, n)[:, None]
    return (1 - t) * p0 + t * p1


class SamplingPen(BasePen):
    """Dense samples of a glyph's outline, every contour closed."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.samples = []
        self.start = None

    def _moveTo(self, p):
        self.start = np.array(p, float)

    def _lineTo(self, p):
        self.samples.append(line(np.array(self._getCurrentPoint(), float), np.array(p, float)))

    def _qCurveToOne(self, p1, p2):
        self.samples.append(quadratic(np.array(self._getCurrentPoint(), float),
                                      np.array(p1, float), np.array(p2, float)))

    def _curveToOne(self, p1, p2, p3):
        self.samples.append(cubic(np.array(self._getCurrentPoint(), float), np.array(p1, float),
                                  np.array(p2, float), np.array(p3, float)))

    def _closePath(self):
        current = np.array(self._getCurrentPoint(), float)
        if self.start is not None and not np.allclose(current, self.start):
            self.samples.append(line(current, self.start))


def design_samples(stroke):
    """Samples of an open stroke as designed (on- and off-curve points
    alternate in these fonts), without a closing segment."""
    points = [(np.array((x, y), float), on) for (x, y, on) in stroke]
    parts = []
    i = 0
    while i + 1 < len(points):
        p, on = points[i + 1]
        if on:
            parts.append(line(points[i][0], p))
            i += 1
        else:
            parts.append(quadratic(points[i][0], p, points[i + 2][0]))
            i += 2
    return np.concatenate(parts)


def distances(points, segs):
    """Distance from each point to the nearest segment."""
    a = segs[:, 0:2][None, :, :]
    b = segs[:, 2:4][None, :, :]
    p = points[:, None, :]
    d = b - a
    length2 = np.maximum((d ** 2).sum(axis=2), 1e-300)
    t = np.clip(((p - a) * d).sum(axis=2) / length2, 0.0, 1.0)
    nearest = a + t[:, :, None] * d
    return np.sqrt(((p - nearest) ** 2).sum(axis=2)).min(axis=1)


def compare(name, samples, segs, slack):
    check(len(segs) > 0, f"{name}: nothing cut")
    if len(segs) == 0:
        return
    stray_curve = distances(samples, segs).max()
    ends = np.concatenate([segs[:, 0:2], segs[:, 2:4]])
    stray_cut = distances(ends, np.concatenate([samples[:-1], samples[1:]], axis=1)).max()
    check(stray_curve <= TOLERANCE + slack,
          f"{name}: a point of the glyph lies {stray_curve:.5f} from the cut segments")
    check(stray_cut <= TOLERANCE + slack,
          f"{name}: a cut segment ends {stray_cut:.5f} from the glyph")


def check_open_strokes():
    font = os.path.join(FONTS, "test-open-strokes.ttf")
    scale = 70.0 / 700.0  # the H's top is the text height
    characters = {"two": "2"}
    for name, strokes in OPEN.items():
        text = characters.get(name, name)
        parts = [design_samples(stroke) * scale for stroke in strokes]
        segs = segments(font, text, 70)
        compare(f"open strokes {text}", np.concatenate(parts), segs, 1e-6)
        # Each stretch once: the length cut is the length designed.
        designed = sum(np.sqrt((np.diff(part, axis=0) ** 2).sum(axis=1)).sum() for part in parts)
        cut = np.sqrt(((segs[:, 2:4] - segs[:, 0:2]) ** 2).sum(axis=1)).sum()
        check(abs(cut - designed) <= 0.002 * designed,
              f"open strokes {text}: {cut:.4f} cut against {designed:.4f} designed")
    with tempfile.TemporaryDirectory() as home:
        folder = os.path.join(home, "data", "Tracelyne", "fonts")
        os.makedirs(folder)
        with open(font, "rb") as source, open(os.path.join(folder, "open.ttf"), "wb") as copy:
            copy.write(source.read())
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"))
        listing = subprocess.run([CLI, "--list-fonts"], capture_output=True, text=True, env=env,
                                 check=True).stdout
        row = [r for r in listing.splitlines() if r.endswith("/open.ttf")]
        check(len(row) == 1 and row[0].split("\t")[1] == "single-line",
              f"open strokes: listed as {row}")


def check_outline(path, text, height):
    font = TTFont(path)
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    top = glyph_set[cmap[ord("H")]]
    bounds = BoundsPen(glyph_set)
    top.draw(bounds)
    scale = height / bounds.bounds[3]
    for character in text:
        pen = SamplingPen(glyph_set)
        glyph_set[cmap[ord(character)]].draw(pen)
        samples = np.concatenate(pen.samples) * scale
        compare(f"{os.path.basename(path)} {character}", samples,
                segments(path, character, height), 1e-9)


def make_cff(path):
    """A CFF font of cubic curves. (FreeType reads CFF points in whole font
    units, so the points here are whole.)"""
    fb = FontBuilder(1000, isTTF=False)
    names = [".notdef", "H", "o"]
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({ord("H"): "H", ord("o"): "o"})

    def draw_h(pen):
        pen.moveTo((100, 0))
        pen.lineTo((100, 700))
        pen.lineTo((180, 700))
        pen.lineTo((180, 0))
        pen.closePath()

    def draw_o(pen):
        pen.moveTo((300, 0))
        pen.curveTo((466, 0), (601, 134), (601, 301))
        pen.curveTo((601, 467), (466, 601), (300, 601))
        pen.curveTo((134, 601), (1, 467), (1, 301))
        pen.curveTo((1, 134), (134, 0), (300, 0))
        pen.closePath()

    charstrings = {}
    for name, draw in ((".notdef", lambda pen: None), ("H", draw_h), ("o", draw_o)):
        pen = T2CharStringPen(600, None)
        draw(pen)
        charstrings[name] = pen.getCharString()
    fb.setupCFF("TestCff", {"FullName": "Test Cff"}, charstrings, {})
    fb.setupHorizontalMetrics({".notdef": (600, 0), "H": (600, 100), "o": (600, 1)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Test Cff", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(path)


from fontTools.pens.boundsPen import BoundsPen  # noqa: E402

check_open_strokes()
check_outline(DEJAVU, "So@", 100)
with tempfile.TemporaryDirectory() as folder:
    cff = os.path.join(folder, "fractional.otf")
    make_cff(cff)
    check_outline(cff, "o", 100)

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
