#!/usr/bin/env python3
"""Draws the tick of a checked check box (resources/forms/Wy/tick.png).

The skin gives a check box an empty dark box with a light edge and, when checked, the
skin's amber with this dark tick on it: Qt's own indicator drew a pale tick on light grey,
which hardly differs from the empty box. The tick is a smoothed stroke on a transparent
ground, sampled 4 x 4 times a pixel. Running the script twice changes nothing.

Run from anywhere: python3 tools/pictures/indicator_pictures.py. It needs nothing beyond
the standard library.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from aux_pair_pictures import Picture  # noqa: E402

INK = (12, 22, 30)
SIZE = 11
# The tick's two strokes, in pixel coordinates (pixel centres at .5).
STROKES = [((2.0, 5.5), (4.5, 8.0)), ((4.5, 8.0), (9.0, 2.5))]
HALF_WIDTH = 0.95
SAMPLES = 4


def distance(point, segment):
    (x, y), ((x0, y0), (x1, y1)) = point, segment
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def tick():
    picture = Picture(SIZE, SIZE)
    for y in range(SIZE):
        for x in range(SIZE):
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    point = (x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    if min(distance(point, stroke) for stroke in STROKES) <= HALF_WIDTH:
                        covered += 1
            if covered:
                picture.put(x, y, INK + (round(255 * covered / SAMPLES ** 2),))
    return picture


def main():
    tick().save('forms/Wy/tick.png')


if __name__ == '__main__':
    main()
