#!/usr/bin/python3
"""V-carves "Hello" in DejaVu Sans with tracelyne-cli --vcarve, in millimetres
and in inches, at 20 and 100 mm, straight and on an arc (and "Hull" in an
OpenType font of cubic curves), and checks the
program against fontTools' reading of the glyphs, laid out here on their own
advance widths (and bent onto the arc as the manual page describes it:
(x, y) goes to the centre (0, -R) plus (R + y) (sin t, cos t), t = x / R):

- every cutting move stays at or below the surface and no deeper than the
  limit given;
- every point cut lies inside the letters' filled outline, and the cone at
  its depth stays inside too (its radius at the surface, depth times the
  tangent of half the bit's angle, no more than the point's distance to the
  outline, give or take the tolerance);
- every letter is cut, and its deepest cut reaches most of the depth its
  widest part allows.

    check_carve.py TRACELYNE_CLI
"""
import math
import os
import re
import subprocess
import sys
import tempfile

import numpy as np
from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont
from scipy.spatial import cKDTree

CLI = sys.argv[1]
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
# An OpenType font of cubic curves.
NIMBUS = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"
TEXT = "Hello"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


class PolygonPen(BasePen):
    """Each contour as a dense closed polygon."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.contours = []
        self.points = []

    def _moveTo(self, p):
        self.points = [np.array(p, float)]

    def _lineTo(self, p):
        # Straight edges in pieces too, so that they bend onto an arc.
        p0 = np.array(self._getCurrentPoint(), float)
        for t in np.linspace(0.0, 1.0, 17)[1:]:
            self.points.append((1 - t) * p0 + t * np.array(p, float))

    def _qCurveToOne(self, p1, p2):
        p0 = np.array(self._getCurrentPoint(), float)
        for t in np.linspace(0.0, 1.0, 64)[1:]:
            self.points.append((1 - t) ** 2 * p0 + 2 * (1 - t) * t * np.array(p1, float)
                               + t ** 2 * np.array(p2, float))

    def _curveToOne(self, p1, p2, p3):
        p0 = np.array(self._getCurrentPoint(), float)
        for t in np.linspace(0.0, 1.0, 64)[1:]:
            self.points.append((1 - t) ** 3 * p0 + 3 * (1 - t) ** 2 * t * np.array(p1, float)
                               + 3 * (1 - t) * t ** 2 * np.array(p2, float)
                               + t ** 3 * np.array(p3, float))

    def _closePath(self):
        # The edge back to the start is straight and bends too.
        if len(self.points) > 1 and not np.allclose(self.points[-1], self.points[0]):
            self._lineTo(tuple(self.points[0]))
        if len(self.points) > 2:
            self.contours.append(np.array(self.points))
        self.points = []


def bent(points, radius):
    """Points bent onto an arc of `radius` about (0, -radius)."""
    if radius == 0:
        return points
    t = points[:, 0] / radius
    r = radius + points[:, 1]
    return np.stack([r * np.sin(t), r * np.cos(t) - radius], axis=1)


def letters(height, radius=0.0, font_file=DEJAVU, text=TEXT):
    """The letters' contours in drawing units, each letter after the one
    before by its advance width, the H's top at `height`, bent onto an arc
    of `radius` unless it is 0."""
    font = TTFont(font_file)
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    bounds = BoundsPen(glyph_set)
    glyph_set[cmap[ord("H")]].draw(bounds)
    scale = height / bounds.bounds[3]
    x = 0.0
    result = []
    for character in text:
        glyph = glyph_set[cmap[ord(character)]]
        pen = PolygonPen(glyph_set)
        glyph.draw(pen)
        result.append([bent(c * scale + np.array([x, 0.0]), radius) for c in pen.contours])
        x += glyph.width * scale
    return result


def winding(points, contour):
    """The winding number of the contour about each point, a few thousand
    points at a time (the arrays are points by vertices)."""
    a = contour
    b = np.roll(contour, -1, axis=0)
    result = np.zeros(len(points), dtype=int)
    for i in range(0, len(points), 2000):
        px = points[i:i + 2000, None, 0]
        py = points[i:i + 2000, None, 1]
        cross = (b[None, :, 0] - a[None, :, 0]) * (py - a[None, :, 1]) - \
            (px - a[None, :, 0]) * (b[None, :, 1] - a[None, :, 1])
        up = (a[None, :, 1] <= py) & (b[None, :, 1] > py) & (cross > 0)
        down = (a[None, :, 1] > py) & (b[None, :, 1] <= py) & (cross < 0)
        result[i:i + 2000] = up.sum(axis=1) - down.sum(axis=1)
    return result


def inside(points, contours):
    """Whether each point lies inside the contours under the nonzero rule;
    a contour is asked only about the points within its box."""
    total = np.zeros(len(points), dtype=int)
    for contour in contours:
        low = contour.min(axis=0)
        high = contour.max(axis=0)
        near = ((points >= low) & (points <= high)).all(axis=1)
        total[near] += winding(points[near], contour)
    return total != 0


class Outline:
    """The distance to the contours, from points laid along every edge
    `step` apart: a point's distance is overstated by at most step / 2,
    which `distance` takes off (so it never overstates)."""

    def __init__(self, contours, step):
        samples = []
        for contour in contours:
            a = contour
            d = np.roll(contour, -1, axis=0) - a
            count = np.maximum(np.ceil(np.hypot(d[:, 0], d[:, 1]) / step), 1).astype(int)
            for k in range(len(a)):
                t = np.arange(count[k])[:, None] / count[k]
                samples.append(a[k] + t * d[k])
        self.tree = cKDTree(np.concatenate(samples))
        self.step = step

    def distance(self, points):
        return np.maximum(self.tree.query(points)[0] - self.step / 2.0, 0.0)


def cut_points(program):
    """The points the bit cuts through: every G01 end and the start it came
    from, modal X, Y and Z."""
    position = {"X": math.nan, "Y": math.nan, "Z": math.nan}
    mode = None
    cuts = []
    for line in program.splitlines():
        words = dict(re.findall(r"([GXYZF])(-?[0-9.]+)", line))
        if "G" in words:
            mode = words["G"].lstrip("0") or "0"
        start = dict(position)
        for axis in "XYZ":
            if axis in words:
                position[axis] = float(words[axis])
        if mode == "1" and any(a in words for a in "XY"):
            cuts.append((start["X"], start["Y"], start["Z"]))
            cuts.append((position["X"], position["Y"], position["Z"]))
    return np.array(cuts)


def carve(name, height, limit, angle, tolerance, header, radius=0.0, font_file=DEJAVU,
          text=TEXT):
    with tempfile.TemporaryDirectory() as folder:
        arguments = [CLI, "--vcarve", "--font", font_file, "--height", str(height),
                     "--z-depth", str(limit), "--bit-angle", str(angle),
                     "--arc-radius", str(radius)]
        if header:
            path = os.path.join(folder, "header.nc")
            with open(path, "w") as out:
                out.write(header)
            arguments += ["--header", path]
        # Bytes, so that the program's CR LF are seen as written.
        run = subprocess.run(arguments + ["--", text], capture_output=True)
    program = run.stdout.decode("ascii")
    check(run.returncode == 0, f"{name}: status {run.returncode}: {run.stderr}")
    if run.returncode != 0:
        return
    if header:
        check(program.startswith(header.replace("\n", "\r\n")),
              f"{name}: the program does not start with its header")
    cuts = np.unique(cut_points(program), axis=0)
    check(len(cuts) > 0 and np.isfinite(cuts).all(), f"{name}: no finite cuts")
    if len(cuts) == 0:
        return
    z = cuts[:, 2]
    check(z.max() <= 1e-9, f"{name}: a cut {z.max()} above the surface")
    check(z.min() >= limit - 1e-9, f"{name}: a cut {z.min()} below the limit {limit}")
    xy = cuts[:, 0:2]
    contours = [c for letter in letters(height, radius, font_file, text) for c in letter]
    outline = Outline(contours, tolerance / 10.0)
    within = inside(xy, contours)
    edge = outline.distance(xy)
    stray = ~within & (edge > tolerance)
    check(not stray.any(), f"{name}: {stray.sum()} points cut outside the letters, "
          f"first at {xy[stray][:1]}")
    slope = math.tan(math.radians(angle) / 2.0)
    # The distance taken a little short: the overcut is never understated.
    overcut = np.where(within, -z * slope - edge, 0.0)
    check(overcut.max() <= tolerance,
          f"{name}: the cone reaches {overcut.max():.5f} past the outline")
    for character, letter in zip(text, letters(height, radius, font_file, text)):
        low = np.min([c.min(axis=0) for c in letter], axis=0)
        high = np.max([c.max(axis=0) for c in letter], axis=0)
        own = ((xy >= low) & (xy <= high)).all(axis=1)
        check(own.any(), f"{name}: {character} is not cut")
        if not own.any():
            continue
        # The widest circle inside the letter, sampled, limits its depth.
        grid = np.stack(np.meshgrid(np.linspace(low[0], high[0], 60),
                                    np.linspace(low[1], high[1], 60)), axis=-1).reshape(-1, 2)
        filled = inside(grid, letter)
        widest = Outline(letter, tolerance / 10.0).distance(grid[filled]).max()
        expected = min(widest / slope, -limit)
        deepest = -z[own].min()
        check(deepest >= 0.9 * expected,
              f"{name}: {character} cut {deepest:.4f} deep of the {expected:.4f} it allows")


carve("mm", 20.0, -1.5, 60, 0.01 * 2, None)
carve("mm, 90 degrees, unlimited", 20.0, -50.0, 90, 0.01 * 2, None)
carve("inches", 0.8, -0.06, 60, 0.0004 * 2, "G20\n")
carve("100 mm, 90 degrees, unlimited", 100.0, -60.0, 90, 0.01 * 2, None)
carve("on an arc", 20.0, -1.5, 60, 0.01 * 2, None, radius=40.0)
carve("along the bottom of an arc", 20.0, -50.0, 90, 0.01 * 2, None, radius=-60.0)
carve("inches on an arc", 0.8, -0.06, 60, 0.0004 * 2, "G20\n", radius=1.6)
# A text without kerning pairs in the font: the letters are laid here on
# their advance widths alone, and the tool kerns as the font says.
if os.path.exists(NIMBUS):
    carve("OpenType, cubic curves", 20.0, -1.5, 60, 0.01 * 2, None, font_file=NIMBUS,
          text="Hull")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
