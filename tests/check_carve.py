#!/usr/bin/python3
"""V-carves "Hello" in DejaVu Sans with tracelyne-cli --vcarve, in millimetres
and in inches, and checks the program against fontTools' reading of the
glyphs, laid out here on their own advance widths:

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

CLI = sys.argv[1]
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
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
        self.points.append(np.array(p, float))

    def _qCurveToOne(self, p1, p2):
        p0 = np.array(self._getCurrentPoint(), float)
        for t in np.linspace(0.0, 1.0, 64)[1:]:
            self.points.append((1 - t) ** 2 * p0 + 2 * (1 - t) * t * np.array(p1, float)
                               + t ** 2 * np.array(p2, float))

    def _closePath(self):
        if len(self.points) > 2:
            self.contours.append(np.array(self.points))
        self.points = []


def letters(height):
    """The letters' contours in drawing units, each letter after the one
    before by its advance width, the H's top at `height`."""
    font = TTFont(DEJAVU)
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    bounds = BoundsPen(glyph_set)
    glyph_set[cmap[ord("H")]].draw(bounds)
    scale = height / bounds.bounds[3]
    x = 0.0
    result = []
    for character in TEXT:
        glyph = glyph_set[cmap[ord(character)]]
        pen = PolygonPen(glyph_set)
        glyph.draw(pen)
        result.append([c * scale + np.array([x, 0.0]) for c in pen.contours])
        x += glyph.width * scale
    return result


def winding(points, contour):
    """The winding number of the contour about each point."""
    a = contour
    b = np.roll(contour, -1, axis=0)
    px = points[:, None, 0]
    py = points[:, None, 1]
    cross = (b[None, :, 0] - a[None, :, 0]) * (py - a[None, :, 1]) - \
        (px - a[None, :, 0]) * (b[None, :, 1] - a[None, :, 1])
    up = (a[None, :, 1] <= py) & (b[None, :, 1] > py) & (cross > 0)
    down = (a[None, :, 1] > py) & (b[None, :, 1] <= py) & (cross < 0)
    return up.sum(axis=1) - down.sum(axis=1)


def distance(points, contour):
    a = contour[None, :, :]
    d = np.roll(contour, -1, axis=0)[None, :, :] - a
    p = points[:, None, :]
    t = np.clip(((p - a) * d).sum(axis=2) / np.maximum((d ** 2).sum(axis=2), 1e-300), 0.0, 1.0)
    return np.sqrt(((p - (a + t[:, :, None] * d)) ** 2).sum(axis=2)).min(axis=1)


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


def carve(name, height, limit, angle, tolerance, header):
    with tempfile.TemporaryDirectory() as folder:
        arguments = [CLI, "--vcarve", "--font", DEJAVU, "--height", str(height),
                     "--z-depth", str(limit), "--bit-angle", str(angle)]
        if header:
            path = os.path.join(folder, "header.nc")
            with open(path, "w") as out:
                out.write(header)
            arguments += ["--header", path]
        # Bytes, so that the program's CR LF are seen as written.
        run = subprocess.run(arguments + ["--", TEXT], capture_output=True)
    program = run.stdout.decode("ascii")
    check(run.returncode == 0, f"{name}: status {run.returncode}: {run.stderr}")
    if run.returncode != 0:
        return
    if header:
        check(program.startswith(header.replace("\n", "\r\n")),
              f"{name}: the program does not start with its header")
    cuts = cut_points(program)
    check(len(cuts) > 0 and np.isfinite(cuts).all(), f"{name}: no finite cuts")
    if len(cuts) == 0:
        return
    z = cuts[:, 2]
    check(z.max() <= 1e-9, f"{name}: a cut {z.max()} above the surface")
    check(z.min() >= limit - 1e-9, f"{name}: a cut {z.min()} below the limit {limit}")
    xy = cuts[:, 0:2]
    contours = [c for letter in letters(height) for c in letter]
    inside = sum(winding(xy, c) for c in contours) != 0
    edge = np.min([distance(xy, c) for c in contours], axis=0)
    stray = ~inside & (edge > tolerance)
    check(not stray.any(), f"{name}: {stray.sum()} points cut outside the letters, "
          f"first at {xy[stray][:1]}")
    slope = math.tan(math.radians(angle) / 2.0)
    overcut = np.where(inside, -z * slope - edge, 0.0)
    check(overcut.max() <= tolerance,
          f"{name}: the cone reaches {overcut.max():.5f} past the outline")
    for character, letter in zip(TEXT, letters(height)):
        low = np.min([c.min(axis=0) for c in letter], axis=0)
        high = np.max([c.max(axis=0) for c in letter], axis=0)
        own = ((xy >= low) & (xy <= high)).all(axis=1)
        check(own.any(), f"{name}: {character} is not cut")
        if not own.any():
            continue
        # The widest circle inside the letter, sampled, limits its depth.
        grid = np.stack(np.meshgrid(np.linspace(low[0], high[0], 60),
                                    np.linspace(low[1], high[1], 60)), axis=-1).reshape(-1, 2)
        filled = sum(winding(grid, c) for c in letter) != 0
        widest = np.min([distance(grid[filled], c) for c in letter], axis=0).max()
        expected = min(widest / slope, -limit)
        deepest = -z[own].min()
        check(deepest >= 0.9 * expected,
              f"{name}: {character} cut {deepest:.4f} deep of the {expected:.4f} it allows")


carve("mm", 20.0, -1.5, 60, 0.01 * 2, None)
carve("mm, 90 degrees, unlimited", 20.0, -50.0, 90, 0.01 * 2, None)
carve("inches", 0.8, -0.06, 60, 0.0004 * 2, "G20\n")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
