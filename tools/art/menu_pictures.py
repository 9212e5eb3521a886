#!/usr/bin/env python3
"""Writes the main menu's pictures as SVG: the podium's steps and lights, the plate of the day's
total, the settings, donation and close icons, the toggles' box and the panels.

The shapes and the palette are the game screen's (importing game_pictures writes its pictures
again, unchanged). Run from the repository's root:
    python3 tools/art/menu_pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_pictures import (GOLD, GOLD_DARK, GOLD_LIGHT, circle, ellipse, linear, path, plate, radial,  # noqa: E402
                           rect, svg, write)

# ---------------------------------------------------------------------------------------------
# podium: three steps (the first the tallest) and the light behind each player

for place, height in ((1, 140), (2, 100), (3, 70)):
    write(f"menu/podium_{place}", plate(190, height, 16, "#3d5bff", "#1a2590", border_width=4))
write("menu/light", svg(200, 200,
      circle(100, 100, 100, "url(#l)"),
      radial("l", [(0, GOLD_LIGHT, 1), (0.55, GOLD, 0.55), (1, GOLD, 0)])))

# ---------------------------------------------------------------------------------------------
# the day's total, the panels and the profile card

write("menu/total_plate", plate(470, 116, 30, "#5b2ea6", "#2c1568", border_width=4))
write("menu/panel_settings", plate(640, 1160, 40, "#2a2478", "#0f0b38"))
write("menu/panel_privacy", plate(640, 900, 40, "#2a2478", "#0f0b38"))
write("menu/panel_popup", plate(600, 560, 36, "#2a2478", "#110d3d"))
write("menu/card", plate(560, 210, 28, "#3a3196", "#1d1763", border_width=3))

# ---------------------------------------------------------------------------------------------
# icons: settings gear, donation heart, close cross, the toggles' box

def round_icon(name, glyph, defs=""):
    body = circle(45, 47, 43, "#000000", 'fill-opacity="0.3"') + circle(45, 45, 43, "url(#rim)")
    body += circle(45, 45, 38, "url(#face)") + glyph
    write(name, svg(90, 90, body, linear("rim", [(0, GOLD_LIGHT, 1), (1, GOLD_DARK, 1)]) +
                    linear("face", [(0, "#4a56d8", 1), (1, "#232a8c", 1)]) + defs))


teeth = " ".join(f'<rect x="40" y="17" width="10" height="14" rx="2" fill="#ffffff" '
                 f'transform="rotate({a} 45 45)"/>' for a in range(0, 360, 45))
round_icon("menu/gear", teeth + circle(45, 45, 19, "#ffffff") + circle(45, 45, 8, "#2b3299"))
HEART = ("M45,68 C28,56 20,48 20,38 C20,30 26,24 33,24 C38,24 42,27 45,31 "
         "C48,27 52,24 57,24 C64,24 70,30 70,38 C70,48 62,56 45,68 Z")
round_icon("menu/heart", path(HEART, "url(#h)") + ellipse(34, 33, 5, 3.5, "#ffffff", 'fill-opacity="0.6"'),
           linear("h", [(0, "#ff7a8a", 1), (1, "#c8102e", 1)]))
round_icon("menu/close", path("M31,31 L59,59 M59,31 L31,59", "none",
                              'stroke="#ffffff" stroke-width="8" stroke-linecap="round"'))
write("menu/heart_big", svg(160, 140,
      path("M80,132 C36,100 6,76 6,46 C6,22 24,6 46,6 C60,6 72,14 80,26 C88,14 100,6 114,6 "
           "C136,6 154,22 154,46 C154,76 124,100 80,132 Z", "url(#h)", f'stroke="{GOLD}" stroke-width="5"') +
      ellipse(48, 40, 16, 10, "#ffffff", 'fill-opacity="0.5"'),
      linear("h", [(0, "#ff7a8a", 1), (1, "#c8102e", 1)])))
write("menu/checkbox", svg(80, 80,
      rect(0, 0, 80, 80, 18, "url(#rim)") + rect(5, 5, 70, 70, 14, "#f4f1ff"),
      linear("rim", [(0, GOLD_LIGHT, 1), (1, GOLD_DARK, 1)])))
