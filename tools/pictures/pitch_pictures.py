#!/usr/bin/env python3
"""Draws the signs of the pitch list pictures (resources/buttons/images/pitch/) at the
strength of their digits.

The pictures are light grey marks on a transparent ground, shown on the dark pitch panel
and in the list's dark popup. Their flat and sharp signs were drawn faint and dark (a
third of the digits' strength, and their colour darkened by the same amount), so "b3" and
"#3" both read "3" there. This script keeps each picture's digit, gives every mark the
digits' light grey, and draws the sign again as firm strokes in the same place. Running it
twice changes nothing.

Run from anywhere: python3 tools/pictures/pitch_pictures.py. It needs nothing beyond the
standard library.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from aux_pair_pictures import Picture  # noqa: E402

INK = (235, 235, 235)
SIGN_COLUMNS = 8  # the sign lies left of x 8, the digit from there on

# Coverage of each sign pixel in tenths, keyed by (x, y): a flat (a stem with its bowl)
# and a sharp (two stems crossed by two bars), each over rows 5 to 13 like the digits.
FLAT = {(3, y): 4 for y in range(5, 14)}
FLAT.update({(4, y): 10 for y in range(5, 14)})
FLAT.update({(5, 9): 10, (6, 9): 10, (7, 9): 3, (7, 10): 10, (7, 11): 10, (6, 12): 10, (7, 12): 4,
             (5, 13): 10, (6, 13): 3})
SHARP = {(x, y): 10 for x in (4, 6) for y in range(5, 14)}
SHARP.update({(x, y): 10 for x in range(3, 8) for y in (7, 10)})


def redraw(name, sign):
    relative = 'buttons/images/pitch/' + name
    picture = Picture.load(relative)
    for y in range(picture.height):
        for x in range(picture.width):
            alpha = picture.pixels[y][x][3]
            if sign is not None and x < SIGN_COLUMNS:
                alpha = round(255 * sign.get((x, y), 0) / 10)
            picture.pixels[y][x] = INK + (alpha,) if alpha else (0, 0, 0, 0)
    picture.save(relative)


def main():
    redraw('j.png', None)
    for step in range(1, 8):
        redraw('b%d.png' % step, FLAT)
        redraw('j%d.png' % step, SHARP)


if __name__ == '__main__':
    main()
