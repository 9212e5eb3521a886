#!/usr/bin/env python3
"""Writes the profile screen's pictures as SVG: the gender choices, the frame of an input field,
its clear button, the avatar's edit badge, and the signature pad with its dot. The avatars
themselves are the game's (game_pictures.py writes them under player/avatar too).

The shapes and the palette are the game screen's (importing game_pictures writes its pictures
again, unchanged). Run from the repository's root:
    python3 tools/art/player_pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_pictures import GOLD, GOLD_DARK, GOLD_LIGHT, NAVY_DEEP, circle, linear, path, plate, rect, svg, write  # noqa: E402

# ---------------------------------------------------------------------------------------------
# the gender choices and the input fields' frame

write("player/choice", plate(300, 84, 42, "#3a42b8", "#1c1f78"))
write("player/field", svg(620, 100,
      rect(0, 0, 620, 100, 18, "url(#rim)") + rect(4, 4, 612, 92, 14, NAVY_DEEP),
      linear("rim", [(0, GOLD_LIGHT, 1), (1, GOLD_DARK, 1)])))

# ---------------------------------------------------------------------------------------------
# the clear button of an input field and the avatar's edit badge

write("player/clear", svg(60, 60,
      circle(30, 30, 28, "#c8c8d8") + circle(30, 30, 25, "#8a8aa0") +
      path("M21,21 L39,39 M39,21 L21,39", "none", 'stroke="#ffffff" stroke-width="5.5" stroke-linecap="round"')))
pencil = (path("M20,36 L22,28 L36,14 L42,20 L28,34 Z", "#ffffff") +
          path("M36,14 L39,11 L45,17 L42,20 Z", "#ef5350") + path("M20,36 L22,28 L28,34 Z", NAVY_DEEP))
write("player/edit", svg(180, 52,
      rect(0, 0, 180, 52, 26, GOLD_DARK) + rect(3, 3, 174, 46, 23, "url(#g)") +
      '<g transform="translate(6,0)">' + pencil + '</g>',
      linear("g", [(0, GOLD_LIGHT, 1), (1, GOLD, 1)])))

# ---------------------------------------------------------------------------------------------
# the signature pad: a sheet of paper on a gold rim, a line to sign on, and the pen's dot

write("player/pad", svg(600, 200,
      rect(0, 0, 600, 200, 22, "url(#rim)") + rect(5, 5, 590, 190, 18, "url(#paper)") +
      path("M40,150 L560,150", "none", 'stroke="#b9a77a" stroke-width="2" stroke-dasharray="10 8"') +
      path("M44,128 L64,148 M64,128 L44,148", "none", 'stroke="#b9a77a" stroke-width="3" stroke-linecap="round"'),
      linear("rim", [(0, GOLD_LIGHT, 1), (1, GOLD_DARK, 1)]) +
      linear("paper", [(0, "#fffaf0", 1), (1, "#f1e4c2", 1)])))
write("player/dot", svg(32, 32, circle(16, 16, 15, "#1d2a8c")))
