#!/usr/bin/env python3
"""Draws the skin pictures of the cinema page and the delay and limiter page into
resources/.

Run from anywhere: python3 tools/pictures/output_delay_pictures.py. It uses the picture
writer of aux_pair_pictures.py beside it and nothing beyond the standard library.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from aux_pair_pictures import Picture, PANEL_TOP, PANEL_BOTTOM  # noqa: E402

ROW_LINE = (44, 66, 80, 255)
FRAME = (24, 36, 44, 255)


def panel(width, height, rows=()):
    picture = Picture(width, height)
    picture.vertical_gradient(0, 0, width, height, PANEL_TOP, PANEL_BOTTOM)
    for y in rows:
        picture.fill(6, y, width - 6, y + 1, ROW_LINE)
    return picture


def framed(width, height):
    picture = panel(width, height)
    picture.frame(0, 0, width, height, (60, 84, 100, 255))
    return picture


def switch_button(lit):
    # The channel switch: a dark key with a lamp that lights while the channel is muted.
    picture = Picture(71, 25)
    picture.vertical_gradient(0, 0, 71, 25, (92, 112, 126, 255), (46, 62, 74, 255))
    picture.frame(0, 0, 71, 25, FRAME)
    lamp = (236, 120, 40, 255) if lit else (30, 40, 48, 255)
    picture.fill(8, 9, 20, 16, lamp)
    return picture


def phase_button(state):
    # 0: 0 degrees, 1: 180 degrees (lit), 3: disabled.
    picture = Picture(50, 25)
    top, bottom = {0: ((92, 112, 126, 255), (46, 62, 74, 255)),
                   1: ((150, 96, 30, 255), (230, 160, 70, 255)),
                   3: ((60, 64, 68, 255), (40, 44, 48, 255))}[state]
    picture.vertical_gradient(0, 0, 50, 25, top, bottom)
    picture.frame(0, 0, 50, 25, FRAME)
    # A phase mark: a circle's two halves as a bar, turned round by the 180 degree state.
    mark = (240, 240, 240, 255) if state != 3 else (110, 110, 110, 255)
    picture.fill(15, 12, 35, 13, mark)
    picture.fill(24 if state != 1 else 15, 7, 26 if state != 1 else 17, 18, mark)
    return picture


def main():
    panel(265, 397, rows=(48, 94, 138, 184, 228, 312)).save('Taviback/Wy/mainoutback.png')
    panel(224, 95).save('Taviback/Wy/revback.png')
    panel(265, 92, rows=(40,)).save('Taviback/Wy/centdelayback.png')
    framed(583, 326).save('Taviback/Wy/subback.png')
    panel(265, 231, rows=(166,)).save('Taviback/Wy/subcomp.png')
    panel(168, 159).save('Taviback/Wy/subcompback.png')
    panel(265, 80, rows=(40,)).save('Taviback/Wy/comptimeback.png')
    switch_button(False).save('Taviback/Wy/echotorevb.png')
    switch_button(True).save('Taviback/Wy/echotorevbp.png')
    for state in (0, 1, 3):
        phase_button(state).save(f'buttons/Wy/phres{state}.png')


if __name__ == '__main__':
    main()
