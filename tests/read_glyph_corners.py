#!/usr/bin/python3
"""Reads one glyph of a TrueType font with fontTools and prints its contours
and the corners V-carving keeps, placed as the layout places a single
character:

    read_glyph_corners.py FONT CHARACTER HEIGHT ANCHOR_X ANCHOR_Y ANGLE MIRROR ARC_RADIUS

prints "contours N", then "corner X Y" for every on-curve point where the
outline's direction turns by more than 5 degrees (repeated points skipped).
The glyph is scaled so that the top of the font's H is HEIGHT, its origin
at the anchor, bent onto the arc (radius not 0), mirrored about the anchor's
vertical (MIRROR 1) and turned ANGLE degrees about the anchor.
"""
import math
import sys

from fontTools.ttLib import TTFont

CORNER_DEGREES = 5.0


def points_of(font, name):
    glyf = font["glyf"]
    coordinates, ends, flags = glyf[name].getCoordinates(glyf)
    contours, start = [], 0
    for end in ends:
        contours.append([(tuple(coordinates[i]), bool(flags[i] & 1))
                         for i in range(start, end + 1)])
        start = end + 1
    return contours


def corners(contour):
    found = []
    n = len(contour)
    for i, (p, on) in enumerate(contour):
        if not on:
            continue
        j = (i - 1) % n
        while contour[j][0] == p and j != i:
            j = (j - 1) % n
        k = (i + 1) % n
        while contour[k][0] == p and k != i:
            k = (k + 1) % n
        a = (p[0] - contour[j][0][0], p[1] - contour[j][0][1])
        b = (contour[k][0][0] - p[0], contour[k][0][1] - p[1])
        turn = math.degrees(math.atan2(abs(a[0] * b[1] - a[1] * b[0]), a[0] * b[0] + a[1] * b[1]))
        if turn > CORNER_DEGREES and p not in found:
            found.append(p)
    return found


def main():
    path, character = sys.argv[1], sys.argv[2]
    height, ax, ay, angle, mirror, radius = (float(v) for v in sys.argv[3:9])
    font = TTFont(path)
    cmap = font.getBestCmap()
    top = max(y for contour in points_of(font, cmap[ord("H")]) for (x, y), _ in contour)
    scale = height / top
    contours = [c for c in points_of(font, cmap[ord(character)]) if len(c) >= 3]
    print("contours", len(contours))
    turn = math.radians(angle)
    for contour in contours:
        for x, y in corners(contour):
            x, y = ax + x * scale, ay + y * scale
            if radius != 0.0:
                theta = (x - ax) / radius
                d = radius + (y - ay)
                x, y = ax + d * math.sin(theta), (ay - radius) + d * math.cos(theta)
            if mirror:
                x = 2 * ax - x
            dx, dy = x - ax, y - ay
            x = ax + dx * math.cos(turn) - dy * math.sin(turn)
            y = ay + dx * math.sin(turn) + dy * math.cos(turn)
            print("corner %.17g %.17g" % (x, y))


main()
