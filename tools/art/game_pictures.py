#!/usr/bin/env python3
"""Writes the game screen's pictures as SVG: the studio background, the board's cells, the
buzzer, the lights, the panels and buttons, the final round's tiles and the players' avatars
(also the profile screen's); the ranking screen's tabs and rows, with the same avatars; and the
app's icon for the desktop (desktop/teleturniej.svg).

Shapes and gradients only (the renderer draws no SVG text). Run from the repository's root:
    python3 tools/art/game_pictures.py
"""
import math
import os

REPOSITORY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ROOT = os.path.join(REPOSITORY, "assets", "pictures")

GOLD_LIGHT, GOLD, GOLD_DARK = "#ffe27a", "#f0a21c", "#9a5a06"
NAVY, NAVY_DEEP = "#2b2f8f", "#141046"


def svg(width, height, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def linear(id, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return (f'<linearGradient id="{id}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" '
            f'gradientUnits="objectBoundingBox">{s}</linearGradient>')


def radial(id, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    return (f'<radialGradient id="{id}" cx="{cx}" cy="{cy}" r="{r}" fx="{fx}" fy="{fy}" '
            f'gradientUnits="objectBoundingBox">{s}</radialGradient>')


def rect(x, y, w, h, r, fill, extra=""):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" fill="{fill}" {extra}/>'


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" {extra}/>'


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" {extra}/>'


def path(d, fill, extra=""):
    return f'<path d="{d}" fill="{fill}" {extra}/>'


def star(cx, cy, outer, inner, points=5, turn=-90):
    d = []
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else inner
        angle = math.radians(turn + i * 180 / points)
        d.append(f"{cx + radius * math.cos(angle):.1f},{cy + radius * math.sin(angle):.1f}")
    return "M" + " L".join(d) + " Z"


def write(name, text, root=ROOT):
    file = os.path.join(root, name + ".svg")
    os.makedirs(os.path.dirname(file), exist_ok=True)
    with open(file, "w") as out:
        out.write(text)


def plate(width, height, radius, top, bottom, border=GOLD, border_width=4, shine=True):
    """A rounded plate with a gold rim and a soft shine along its top."""
    b = border_width
    defs = linear("face", [(0, top, 1), (1, bottom, 1)]) + linear("rim", [(0, GOLD_LIGHT, 1), (1, GOLD_DARK, 1)])
    body = rect(0, 0, width, height, radius, "url(#rim)" if border == GOLD else border)
    body += rect(b, b, width - 2 * b, height - 2 * b, max(radius - b, 0), "url(#face)")
    if shine:
        shine = min(height * 0.38, 40)
        body += rect(b * 3, b * 2, width - 6 * b, shine, min(max(radius - 2 * b, 0), shine / 2), "#ffffff",
                     'fill-opacity="0.1"')
    return svg(width, height, body, defs)


# ---------------------------------------------------------------------------------------------
# backgrounds

def studio_background(name, top, middle, bottom, beam, floor):
    defs = (linear("back", [(0, top, 1), (0.55, middle, 1), (1, bottom, 1)]) +
            radial("floor", [(0, floor, 0.55), (1, floor, 0)], cy=0.5, r=0.5) +
            radial("spot", [(0, "#ffffff", 0.18), (1, "#ffffff", 0)]))
    body = rect(0, 0, 720, 1280, 0, "url(#back)")
    beams = []
    for x in (-260, -60, 140, 580, 780, 980):
        beams.append(f"M360,-80 L{x},1400 L{x + 120},1400 Z")
    body += path(" ".join(beams), beam, 'fill-opacity="0.05"')
    body += ellipse(360, 1190, 520, 190, "url(#floor)")
    body += ellipse(360, 60, 420, 160, "url(#spot)")
    stars = " ".join(star(x, y, r, r * 0.35, 4) for x, y, r in
                     [(60, 420, 9), (668, 380, 7), (40, 930, 6), (690, 1010, 9), (600, 700, 5), (110, 690, 5)])
    body += path(stars, "#fff6d0", 'fill-opacity="0.7"')
    return svg(720, 1280, body, defs)


write("game/background", studio_background("back", "#1c2170", "#31207a", "#0c0930", "#ffffff", "#8a5cff"))
write("final/background_final", studio_background("back", "#3a0d4f", "#5a1450", "#12041e", "#ffd34d", "#ff9a3c"))
write("game/loader_back", svg(720, 1280, rect(0, 0, 720, 1280, 0, "url(#b)"),
                              linear("b", [(0, "#1a1552", 1), (1, "#07051c", 1)])))

# ---------------------------------------------------------------------------------------------
# seats, lights, markers

write("game/seat", plate(232, 236, 26, "#27236a", "#120f3c", border_width=3))
write("game/light_status", svg(132, 132,
      circle(66, 66, 64, "url(#glow)") + circle(66, 66, 56, "none", f'stroke="{GOLD_LIGHT}" stroke-width="6"'),
      radial("glow", [(0.7, GOLD_LIGHT, 0.0), (0.82, GOLD_LIGHT, 0.75), (1, GOLD, 0)])))


def tick(cx, cy, size, colour, width):
    """A tick mark of that width and stroke, centred on (cx, cy): right, told by more than colour."""
    h = size / 2
    d = f"M{cx - h:.1f},{cy:.1f} L{cx - h * 0.3:.1f},{cy + h * 0.65:.1f} L{cx + h:.1f},{cy - h * 0.7:.1f}"
    return path(d, "none", f'stroke="{colour}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"')


def cross(cx, cy, size, colour, width):
    """A cross of that width and stroke, centred on (cx, cy): wrong, told by more than colour."""
    h = size / 2
    d = f"M{cx - h:.1f},{cy - h:.1f} L{cx + h:.1f},{cy + h:.1f} M{cx + h:.1f},{cy - h:.1f} L{cx - h:.1f},{cy + h:.1f}"
    return path(d, "none", f'stroke="{colour}" stroke-width="{width}" stroke-linecap="round"')


def lamp(name, light, colour, dark, size=64, halo=0.0, mark=None):
    c = size / 2
    defs = radial("lamp", [(0, light, 1), (0.55, colour, 1), (1, dark, 1)], cx=0.45, cy=0.4, r=0.6)
    defs += radial("halo", [(0.5, colour, halo), (1, colour, 0)])
    body = circle(c, c, c, "url(#halo)") if halo else ""
    r = c * (0.72 if halo else 0.92)
    body += circle(c, c, r, "#1a1040") + circle(c, c, r * 0.86, "url(#lamp)")
    body += ellipse(c * 0.82, c * 0.7, r * 0.38, r * 0.22, "#ffffff", 'fill-opacity="0.55"')
    if mark:  # a dark outline under the white mark keeps it clear on the bright lamp
        body += mark(c, c, r * 0.9, "#1a1040", r * 0.42) + mark(c, c, r * 0.9, "#ffffff", r * 0.24)
    write(name, svg(size, size, body, defs))


lamp("game/light_yellow", "#fffbe0", "#ffd21a", "#d08a00")
lamp("game/light_green", "#d9ffd9", "#35d15a", "#137a2b", mark=tick)
lamp("game/light_red", "#ffd6d0", "#f0392b", "#8a1109", mark=cross)
lamp("game/swiatlo-jezusa-czerwone", "#ffe0da", "#ff2d1a", "#7a0a02", halo=0.7)
write("game/win", svg(64, 64,
      circle(32, 32, 30, "#1a1040") + circle(32, 32, 26, "url(#g)") + path(star(32, 33, 20, 8.5), "#fff7c2",
                                                                           f'stroke="{GOLD_DARK}" stroke-width="1.5"'),
      radial("g", [(0, "#ffe27a", 1), (1, "#d98a00", 1)])))
write("game/life", svg(26, 24,
      path("M13,22 C4,15 0,11 0,6.5 C0,2.8 2.8,0 6.3,0 C9,0 11.3,1.6 13,4 C14.7,1.6 17,0 19.7,0 "
           "C23.2,0 26,2.8 26,6.5 C26,11 22,15 13,22 Z", "url(#h)") +
      ellipse(7.5, 5.5, 3.5, 2.2, "#ffffff", 'fill-opacity="0.6"'),
      linear("h", [(0, "#ff7a8a", 1), (1, "#c8102e", 1)])))
write("game/nameplate", svg(216, 56,
      rect(4, 6, 208, 44, 22, "#ffffff", 'fill-opacity="0.07"') +
      path("M24,46 C80,40 136,40 192,46", "none", f'stroke="{GOLD}" stroke-width="2.5" stroke-opacity="0.8"')))
write("game/loader", svg(64, 64,
      circle(32, 32, 26, "none", 'stroke="#ffffff" stroke-opacity="0.18" stroke-width="7"') +
      path("M32,6 A26,26 0 1,1 6,32", "none", f'stroke="{GOLD_LIGHT}" stroke-width="7" stroke-linecap="round"') +
      circle(32, 6, 5, "#ffffff")))

# ---------------------------------------------------------------------------------------------
# announcement and speech clouds

cloud_puffs = [(130, 170, 110), (250, 110, 120), (400, 105, 125), (520, 165, 105), (320, 200, 130),
               (180, 230, 90), (470, 235, 90)]
CLOUD_W, CLOUD_SHADOW, CLOUD_MARGIN = 640, 6, 4


def fitted(puffs):
    """The puffs moved (and, were they wider than the picture, scaled) to lie whole inside it,
    their shadow too, and the picture's height that holds them: a puff that reached past an
    edge was cut flat there. The game's layout gives the cloud this height."""
    left, right = min(x - r for x, y, r in puffs), max(x + r for x, y, r in puffs)
    top, bottom = min(y - r for x, y, r in puffs), max(y + r + CLOUD_SHADOW for x, y, r in puffs)
    scale = min(1, (CLOUD_W - 2 * CLOUD_MARGIN) / (right - left))
    dx = (CLOUD_W - (right - left) * scale) / 2
    height = round((bottom - top) * scale + 2 * CLOUD_MARGIN)
    return [(round(dx + (x - left) * scale, 1), round(CLOUD_MARGIN + (y - top) * scale, 1), round(r * scale, 1))
            for x, y, r in puffs], height


cloud_puffs, CLOUD_H = fitted(cloud_puffs)
cloud = "".join(circle(x, y + 6, r, "#6c74d9", 'fill-opacity="0.35"') for x, y, r in cloud_puffs)
cloud += "".join(circle(x, y, r, "url(#c)") for x, y, r in cloud_puffs)
write("game/start_cloud", svg(CLOUD_W, CLOUD_H, cloud, linear("c", [(0, "#ffffff", 1), (1, "#dfe4ff", 1)])))
write("game/cloud", svg(600, 130,
      rect(0, 4, 600, 108, 40, "#6c74d9", 'fill-opacity="0.35"') +
      path("M280,108 L300,130 L322,108 Z", "#eef0ff") +
      rect(0, 0, 600, 108, 40, "url(#c)") +
      rect(16, 8, 568, 30, 15, "#ffffff", 'fill-opacity="0.5"'),
      linear("c", [(0, "#ffffff", 1), (1, "#e4e8ff", 1)])))

# ---------------------------------------------------------------------------------------------
# board

write("game/category", plate(226, 86, 18, "#5b2ea6", "#2c1568", border_width=3))
write("game/kafelek01", plate(226, 150, 18, "#3d5bff", "#1a2590", border_width=4))
bonus_rays = " ".join(f"M113,75 L{113 + 66 * math.cos(a / 8 * math.pi):.1f},"
                      f"{75 + 66 * math.sin(a / 8 * math.pi):.1f} "
                      f"L{113 + 66 * math.cos((a + 0.5) / 8 * math.pi):.1f},"
                      f"{75 + 66 * math.sin((a + 0.5) / 8 * math.pi):.1f} Z" for a in range(0, 16, 1))
write("game/bonus", svg(226, 150,
      rect(0, 0, 226, 150, 18, "url(#rim)") + rect(4, 4, 218, 142, 14, "url(#face)") +
      path(bonus_rays, "#fff3b0", 'fill-opacity="0.25"') +
      path(star(113, 78, 56, 23), "#fff7c2", f'stroke="{GOLD_DARK}" stroke-width="3"') +
      path(star(113, 78, 34, 14), "#ffd34d"),
      linear("face", [(0, "#ff8a2a", 1), (1, "#c2181f", 1)]) + linear("rim", [(0, GOLD_LIGHT, 1), (1, GOLD_DARK, 1)])))

# ---------------------------------------------------------------------------------------------
# question, answers, buzzer, time bar

write("game/question_panel", svg(704, 384,
      rect(0, 0, 704, 384, 28, "url(#rim)") + rect(4, 4, 696, 376, 24, "url(#face)") +
      rect(20, 54, 664, 2, 1, GOLD, 'fill-opacity="0.5"'),
      linear("face", [(0, "#1d1a5c", 0.96), (1, "#0d0a33", 0.96)]) +
      linear("rim", [(0, GOLD_LIGHT, 1), (1, GOLD_DARK, 1)])))
write("game/quote", svg(40, 30,
      path("M4,30 C4,16 8,4 18,0 L20,4 C14,8 12,14 13,18 C16,18 18,21 18,24 C18,28 15,30 11,30 Z "
           "M24,30 C24,16 28,4 38,0 L40,4 C34,8 32,14 33,18 C36,18 38,21 38,24 C38,28 35,30 31,30 Z", GOLD)))


def answer_face(name, top, bottom, border=GOLD, mark=None, mark_colour=None):
    """An answer's plate; a right or wrong one carries its tick or cross in a badge at its end."""
    face = plate(660, 92, 46, top, bottom, border=border, border_width=4)
    if mark:
        badge = circle(614, 46, 30, "#ffffff") + mark(614, 46, 28, mark_colour, 8)
        face = face.replace("\n</svg>", "\n" + badge + "\n</svg>")
    write(name, face)


answer_face("game/btn_answer", "#2e3596", "#17135a")
answer_face("game/btn_yellow", "#f5b73a", "#b86a00")
answer_face("game/btn_green", "#43c96a", "#17803a", border="#d9ffe0", mark=tick, mark_colour="#17803a")
answer_face("game/btn_red", "#ef5247", "#a3170f", border="#ffd8d4", mark=cross, mark_colour="#a3170f")
write("game/letter", svg(66, 66, circle(33, 33, 33, GOLD_DARK) + circle(33, 33, 29, "url(#g)"),
                         radial("g", [(0, "#fff2b0", 1), (1, GOLD, 1)], cx=0.4, cy=0.35, r=0.7)))


def buzzer(name, light, colour, dark, ring_light, ring_dark):
    defs = (radial("dome", [(0, light, 1), (0.6, colour, 1), (1, dark, 1)], cx=0.42, cy=0.36, r=0.62) +
            linear("ring", [(0, ring_light, 1), (1, ring_dark, 1)]))
    body = circle(135, 141, 130, "#000000", 'fill-opacity="0.35"')
    body += circle(135, 135, 130, "url(#ring)") + circle(135, 135, 112, "#2a0606", 'fill-opacity="0.6"')
    body += circle(135, 132, 104, "url(#dome)")
    body += ellipse(108, 92, 52, 28, "#ffffff", 'fill-opacity="0.35"')
    write(name, svg(270, 270, body, defs))


buzzer("game/grzybek", "#ff8f80", "#e02020", "#7d0808", GOLD_LIGHT, GOLD_DARK)
buzzer("game/grzybek_off", "#b9b9c9", "#6f6f86", "#34344a", "#b4b4c4", "#4a4a5e")


def app_icon():
    """The desktop's icon: the studio's buzzer under a spotlight on a gold-rimmed navy tile."""
    defs = (linear("tile", [(0, "#31207a", 1), (1, "#0c0930", 1)]) +
            linear("rim", [(0, GOLD_LIGHT, 1), (1, GOLD_DARK, 1)]) +
            radial("spot", [(0, "#ffffff", 0.3), (1, "#ffffff", 0)]) +
            radial("dome", [(0, "#ff8f80", 1), (0.6, "#e02020", 1), (1, "#7d0808", 1)], cx=0.42, cy=0.36, r=0.62))
    body = rect(0, 0, 256, 256, 48, "url(#rim)") + rect(8, 8, 240, 240, 42, "url(#tile)")
    body += ellipse(128, 96, 110, 80, "url(#spot)")
    body += path(" ".join(star(x, y, r, r * 0.35, 4) for x, y, r in [(52, 58, 12), (204, 70, 9), (196, 196, 7)]),
                 "#fff6d0", 'fill-opacity="0.85"')
    body += circle(128, 146, 78, "url(#rim)") + circle(128, 146, 66, "#2a0606", 'fill-opacity="0.6"')
    body += circle(128, 143, 61, "url(#dome)") + ellipse(112, 118, 30, 16, "#ffffff", 'fill-opacity="0.35"')
    write("teleturniej", svg(256, 256, body, defs), root=os.path.join(REPOSITORY, "desktop"))


app_icon()
write("game/timer_bar", svg(720, 26, rect(0, 0, 720, 26, 0, "url(#t)") + rect(0, 3, 720, 7, 0, "#ffffff", 'fill-opacity="0.3"'),
                            linear("t", [(0, GOLD_LIGHT, 1), (1, GOLD, 1)])))
# The cover over the board while an opponent acts: dark, its lower edge fading out.
write("game/veil", svg(720, 620, rect(0, 0, 720, 620, 0, "url(#v)"),
                       linear("v", [(0, NAVY_DEEP, 1), (0.85, NAVY_DEEP, 1), (1, NAVY_DEEP, 0)])))
write("game/back", svg(76, 76,
      circle(38, 38, 36, "#ffffff", 'fill-opacity="0.14"') + circle(38, 38, 36, "none", f'stroke="{GOLD}" stroke-width="3"') +
      path("M44,22 L28,38 L44,54", "none", 'stroke="#ffffff" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"')))

# ---------------------------------------------------------------------------------------------
# panels and buttons

write("game/panel_bonus", plate(620, 470, 34, "#2a2478", "#110d3d"))
write("game/panel_result", plate(660, 1000, 40, "#2a2478", "#0f0b38"))
write("game/panel_exit", plate(600, 400, 34, "#2a2478", "#110d3d"))
write("game/btn_gold", plate(460, 100, 50, "#ffe27a", "#f0a21c", border="#9a5a06"))
write("game/btn_blue", plate(460, 100, 50, "#4a56d8", "#232a8c"))
write("game/btn_red_small", plate(240, 90, 45, "#ef5247", "#a3170f"))
# The report of a question: its panel, the flag's quiet pill (the back button's ring, drawn
# long) and the pennant on its left.
write("game/panel_report", plate(600, 800, 34, "#2a2478", "#110d3d"))
write("game/btn_flag", svg(240, 64,
      rect(2, 2, 236, 60, 30, "#ffffff", 'fill-opacity="0.14"') + rect(2, 2, 236, 60, 30, "none", f'stroke="{GOLD}" stroke-width="3"')))
write("game/flag", svg(36, 40,
      rect(5, 2, 5, 36, 2, "#ffffff") + path("M10,4 L33,11 L10,20 Z", "#e8433a", f'stroke="{GOLD_LIGHT}" stroke-width="1.5" stroke-linejoin="round"')))
write("game/crown", svg(96, 70,
      path("M6,60 L2,14 L26,34 L48,4 L70,34 L94,14 L90,60 Z", "url(#g)", f'stroke="{GOLD_DARK}" stroke-width="3"') +
      rect(6, 56, 84, 12, 4, GOLD_DARK) + circle(48, 40, 7, "#e8433a") + circle(24, 46, 5, "#3cc45a") +
      circle(72, 46, 5, "#4a7dff"),
      linear("g", [(0, "#fff2b0", 1), (1, GOLD, 1)])))
write("game/trophy", svg(200, 170,
      path("M52,18 C18,18 14,62 56,74 M148,18 C182,18 186,62 144,74", "none",
           f'stroke="{GOLD}" stroke-width="10"') +
      path("M46,8 L154,8 C154,70 130,96 100,100 C70,96 46,70 46,8 Z", "url(#g)", f'stroke="{GOLD_DARK}" stroke-width="3"') +
      rect(88, 98, 24, 34, 4, GOLD) + rect(58, 130, 84, 28, 8, "url(#g)", f'stroke="{GOLD_DARK}" stroke-width="3"') +
      path(star(100, 46, 22, 9), "#ffffff", 'fill-opacity="0.85"'),
      linear("g", [(0, "#fff2b0", 1), (1, "#e08a00", 1)])))

# ---------------------------------------------------------------------------------------------
# final round

write("final/header", plate(700, 290, 30, "#4b145e", "#1e0630"))
write("final/tile_answer", plate(220, 96, 22, "#3d4bd8", "#1b1f82", border_width=3))
write("final/tile_seleted", plate(220, 96, 22, "#55556e", "#2a2a3c", border="#8a8aa0", border_width=3, shine=False))
write("final/answer_line", plate(684, 124, 26, "#0f0c34", "#0a0826", border_width=3, shine=False))
write("final/answer_panel", plate(680, 130, 28, "#2a2478", "#110d3d", border_width=3))
write("final/end", plate(340, 90, 45, "#ffe27a", "#f0a21c", border="#9a5a06"))
write("final/delete", svg(200, 90,
      rect(0, 0, 200, 90, 45, "#ffd8d4") + rect(3, 3, 194, 84, 42, "url(#r)") +
      path("M70,45 L90,25 L138,25 L138,65 L90,65 Z", "#ffffff") +
      path("M103,35 L123,55 M123,35 L103,55", "none", 'stroke="#a3170f" stroke-width="6" stroke-linecap="round"'),
      linear("r", [(0, "#ef5247", 1), (1, "#a3170f", 1)])))
write("final/zuchwal", svg(200, 46,
      rect(0, 0, 200, 46, 23, "#9a5a06") + rect(3, 3, 194, 40, 20, "url(#z)"),
      linear("z", [(0, "#ffe27a", 1), (1, "#ff8a2a", 1)], x2=1, y2=0)))

# ---------------------------------------------------------------------------------------------
# avatars: a portrait in a round frame, by gender ("k" woman, "m" man) and number 1 to 5

SKIN = ["#f2c9a5", "#e0ac7e", "#c68c5d", "#f5d6bd", "#a8714a"]
HAIR = ["#3b2314", "#d9a441", "#141414", "#8a3b12", "#6b6b6b"]
BACK = ["#3d5bff", "#9b3dd6", "#1fa37a", "#e0622a", "#c2185b"]
SHIRT = ["#ffd34d", "#4fc3f7", "#ef5350", "#81c784", "#ffffff"]
# the game's seats, the profile screen's choice, the ranking's rows
AVATAR_FOLDERS = ["game/player", "player/avatar", "rank"]
FRAME_CX, FRAME_CY, FRAME_R = 52, 52, 48.5  # the inside of the gold frame


def path_points(d, steps=48):
    """The outline of a path of absolute M, L, C and Z commands, as points along it."""
    words = d.replace(",", " ").replace("M", " M ").replace("L", " L ").replace("C", " C ").replace("Z", " Z ").split()
    points, i = [], 0
    while i < len(words):
        command = words[i]
        if command == "Z":
            points.append(points[0])
            i += 1
        elif command == "M":
            points.append((float(words[i + 1]), float(words[i + 2])))
            i += 3
        elif command == "L":
            (x0, y0), x1, y1 = points[-1], float(words[i + 1]), float(words[i + 2])
            points += [(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps) for k in range(1, steps + 1)]
            i += 3
        elif command == "C":
            p0 = points[-1]
            p1, p2, p3 = [(float(words[i + j]), float(words[i + j + 1])) for j in (1, 3, 5)]
            for k in range(1, steps + 1):
                t = k / steps
                a, b, c, e = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
                points.append((a * p0[0] + b * p1[0] + c * p2[0] + e * p3[0], a * p0[1] + b * p1[1] + c * p2[1] + e * p3[1]))
            i += 7
        else:
            raise ValueError("unknown path command " + command)
    return points


def framed(d, fill):
    """The part of a path inside the avatar's round frame: points outside are moved onto the
    circle along their ray from its centre (the renderer has no clip paths), so that a body never
    reaches past the frame."""
    out = []
    for x, y in path_points(d):
        dx, dy = x - FRAME_CX, y - FRAME_CY
        distance = math.hypot(dx, dy)
        if distance > FRAME_R:
            x, y = FRAME_CX + dx * FRAME_R / distance, FRAME_CY + dy * FRAME_R / distance
        out.append(f"{x:.2f},{y:.2f}")
    return path("M" + " L".join(out) + " Z", fill)



SHOULDERS = "M14,104 C16,80 32,72 52,72 C72,72 88,80 90,104 Z"


def avatar(gender, number):
    i = number - 1
    skin, hair, back, shirt = SKIN[i], HAIR[(i + (2 if gender == "m" else 0)) % 5], BACK[i], SHIRT[i]
    defs = radial("bg", [(0, "#ffffff", 0.35), (1, back, 1)], cx=0.5, cy=0.3, r=0.8)
    body = circle(52, 52, 52, GOLD_DARK) + circle(FRAME_CX, FRAME_CY, FRAME_R, "url(#bg)")
    if gender == "k":
        body += framed("M20,100 C18,60 22,26 52,24 C82,26 86,60 84,100 Z", hair)  # long hair behind
    body += framed(SHOULDERS, shirt)
    body += rect(45, 60, 14, 16, 6, skin)  # neck
    body += ellipse(52, 47, 20, 24, skin)  # face
    if gender == "k":
        body += path("M31,46 C30,26 42,20 52,20 C64,20 75,27 73,46 C68,34 58,30 52,31 C46,30 36,34 31,46 Z", hair)
    else:
        styles = [
            "M32,42 C31,26 42,20 52,20 C63,20 73,26 72,42 C68,32 60,29 52,29 C44,29 36,32 32,42 Z",
            "M31,40 C30,22 44,17 54,19 C66,20 74,28 73,40 L66,33 L58,36 L50,31 L40,36 Z",
            "M33,36 C35,24 44,21 52,21 C60,21 69,24 71,36 C64,30 40,30 33,36 Z",
            "M30,44 C28,24 42,16 54,18 C68,20 76,30 74,44 C72,34 64,28 52,28 C40,28 33,34 30,44 Z",
            "M32,34 C36,25 44,23 52,23 C60,23 68,25 72,34 C62,31 42,31 32,34 Z",
        ]
        body += path(styles[i], hair)
        if number in (2, 5):  # a beard
            body += path("M33,50 C34,66 44,72 52,72 C60,72 70,66 71,50 C66,60 60,62 52,62 C44,62 38,60 33,50 Z", hair)
    body += circle(44, 47, 2.6, "#20140c") + circle(60, 47, 2.6, "#20140c")  # eyes
    body += path("M45,58 C49,62 55,62 59,58", "none", 'stroke="#8a3b2a" stroke-width="2.4" stroke-linecap="round"')
    if gender == "k":
        body += circle(36, 54, 3, "#ff8a9a", 'fill-opacity="0.45"') + circle(68, 54, 3, "#ff8a9a", 'fill-opacity="0.45"')
    for folder in AVATAR_FOLDERS:
        write(f"{folder}/player_{gender}_{number}", svg(104, 104, body, defs))


# A player without a profile has "-" for gender and avatar, and a ranking entry may name an
# avatar that the app does not have: a plain silhouette stands in.
def guest_avatar():
    defs = radial("bg", [(0, "#ffffff", 0.35), (1, "#5a5f8a", 1)], cx=0.5, cy=0.3, r=0.8)
    body = circle(52, 52, 52, GOLD_DARK) + circle(FRAME_CX, FRAME_CY, FRAME_R, "url(#bg)")
    body += framed(SHOULDERS, "#2b2f55")
    body += ellipse(52, 47, 19, 22, "#2b2f55")
    write("game/player/player_-_-", svg(104, 104, body, defs))
    write("rank/player_guest", svg(104, 104, body, defs))  # a ranking entry's unknown avatar


for g in ("k", "m"):
    for n in range(1, 6):
        avatar(g, n)
guest_avatar()

# ---------------------------------------------------------------------------------------------
# ranking screen: period tabs (the chosen one amber, the others navy; both carry white
# captions) and the row plate

write("rank/ranking_btn_on", plate(212, 88, 44, "#ffb43c", "#cf5f08", border="#fff0b8"))
write("rank/ranking_btn_of", plate(212, 88, 44, "#3a42b8", "#1c1f78"))
write("rank/row", plate(640, 112, 26, "#2e3596", "#17135a", border_width=3))
# the player's own row, lit amber, with its "TY" tag; the plate of the line about the service
write("rank/row_own", plate(640, 112, 26, "#b8741c", "#6a3a08", border=GOLD_LIGHT, border_width=5))
write("rank/you", plate(64, 32, 16, GOLD_LIGHT, GOLD, border=GOLD_DARK, border_width=2, shine=False))
write("rank/notice", plate(640, 84, 26, "#241a5c", "#120c3a", border="#ff7a86", border_width=3, shine=False))
