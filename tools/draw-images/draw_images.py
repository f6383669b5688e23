#!/usr/bin/python3
"""Draws the kiosk's own program pictures into assets/images/.

The pictures are flat illustrations made only from shapes drawn here and the bundled Poppins
typeface; nothing is downloaded. The output is committed, so this script is run by hand only
when a picture changes:

    apt-get install python3-pil python3-numpy     # Debian's Pillow and NumPy
    /usr/bin/python3 tools/draw-images/draw_images.py            # every picture
    /usr/bin/python3 tools/draw-images/draw_images.py quintor    # only some of them

Names: tembrio, toque, carousel1, carousel2, quintor, scroll, agregar, enviar, comida, sombra,
and anuncios (the demo's advertisement pictures, into assets/demo/anuncios/).
"""

import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from kit import (REPO, Layer, arc_pts, mix, path, rotate_pts, save_gif,  # noqa: E402
                 save_jpg, save_png)

OUT = os.path.join(REPO, "assets", "images")

# The app's palette
RED = "#C51414"
DARK_RED = "#9B0000"
ACCENT = "#C57314"
PAGE = "#F5F5F5"
GREY = "#9E9E9E"
PANEL = "#E0E0E0"

# Food colours
SHELL_LIGHT = "#F7C45A"
SHELL = "#E9A43A"
SHELL_DARK = "#C77A1E"
LETTUCE = "#7CC242"
LETTUCE_DARK = "#4E9A2A"
MEAT = "#8B4A22"
MEAT_DARK = "#5E2E12"
TOMATO = "#E8402B"
CHEESE = "#FFD84D"
LIME = "#9ACD3C"
LIME_DARK = "#3F8A24"
CILANTRO = "#3E9A35"
WOOD = "#A8642E"
WOOD_DARK = "#7A4519"


def lin(p0, p1, *cols):
    n = len(cols) - 1
    return ("linear", p0, p1, [(i / n, c) for i, c in enumerate(cols)])


def rad(c, r, *cols, ry=None):
    n = len(cols) - 1
    f = ("radial", c, r, [(i / n, c2) for i, c2 in enumerate(cols)])
    return f + (ry,) if ry else f


SOFT = dict(dx=0, dy=6, blur=8, opacity=0.28)


# ------------------------------------------------------------------------------------------------
# Food sprites, each drawn in its own layer in local units
# ------------------------------------------------------------------------------------------------

def taco(ss=4, seed=1, filling="pastor"):
    """Hard-shell taco standing on its fold, seen from the front and a little above, 400 x 280:
    the filling overflows between the front and the back half of the tortilla."""
    rnd = random.Random(seed)
    L = Layer(400, 280, ss)
    cx, fy, R = 200, 262, 172  # centre of the fold line, tortilla radius

    def on_arc(deg, out, rx=R, ry=R * 0.98, cy=fy):
        a = math.radians(deg)
        return cx + (rx + out) * math.cos(a), cy + (ry + out) * math.sin(a)

    # back half of the tortilla: higher, seen from inside
    back = L.poly(arc_pts(cx, fy - 8, R - 4, R * 0.98 + 20, 180, 360, 90))
    L.paint(back, lin((0, fy - R - 30), (0, fy), "#C98326", "#A35F18", "#8A4C10"))
    meat_cols = ("#C8581F", "#8E3412") if filling == "pastor" else (MEAT, MEAT_DARK)
    # lettuce: frilly leaves along the edge
    n = 15
    for i in range(n):
        deg = 190 + 160 * i / (n - 1) + rnd.uniform(-2, 2)
        x, y = on_arc(deg, 2 + rnd.uniform(-3, 3))
        r = rnd.uniform(20, 25)
        m = L.union(L.ellipse(x, y, r, r * 0.8), L.ellipse(x - r * 0.5, y - r * 0.4, r * 0.55),
                    L.ellipse(x + r * 0.5, y - r * 0.45, r * 0.55))
        L.paint(m, rad((x - 6, y - 12), r * 1.5, "#B5E56B", LETTUCE, LETTUCE_DARK))
    # meat chunks
    n = 11
    for i in range(n):
        deg = 200 + 140 * i / (n - 1) + rnd.uniform(-3, 3)
        x, y = on_arc(deg, -4 + rnd.uniform(-3, 3))
        rx, ry = rnd.uniform(18, 23), rnd.uniform(13, 17)
        m = L.poly(rotate_pts([(x - rx, y - ry * 0.3), (x - rx * 0.4, y - ry), (x + rx * 0.7, y - ry * 0.8),
                               (x + rx, y + ry * 0.2), (x + rx * 0.3, y + ry), (x - rx * 0.8, y + ry * 0.7)],
                              rnd.uniform(-40, 40), x, y))
        m = L.grow(m, 2.5)
        L.paint(m, rad((x - 6, y - 7), rx * 1.5, meat_cols[0], meat_cols[1]))
        L.paint(L.inter(L.ellipse(x - 6, y - 7, rx * 0.4, ry * 0.25), m), "#FFFFFF", 0.18)
    # cheese, tomato, onion and cilantro on top
    n = 6
    for i in range(n):
        deg = 215 + 110 * i / (n - 1) + rnd.uniform(-3, 3)
        x, y = on_arc(deg, 8 + rnd.uniform(-3, 4))
        m = L.poly(rotate_pts([(x - 13, y - 3), (x + 13, y - 3), (x + 13, y + 3), (x - 13, y + 3)],
                              rnd.uniform(-50, 50), x, y))
        L.paint(L.grow(m, 1), lin((0, y - 5), (0, y + 5), "#FFE680", CHEESE, "#F0B92C"))
    n = 8
    for i in range(n):
        deg = 208 + 124 * i / (n - 1) + rnd.uniform(-3, 3)
        x, y = on_arc(deg, 12 + rnd.uniform(-3, 4))
        m = L.rrect(x - 10, y - 9, x + 10, y + 9, 4)
        L.paint(m, lin((x, y - 9), (x, y + 9), "#FF6F52", TOMATO, "#B4261A"))
        L.paint(L.ellipse(x - 4, y - 4, 3.5, 2.2), "#FFFFFF", 0.6)
    n = 4
    for i in range(n):
        deg = 225 + 90 * i / (n - 1) + rnd.uniform(-3, 3)
        x, y = on_arc(deg, 6 + rnd.uniform(-3, 4))
        L.paint(L.rrect(x - 8, y - 7, x + 8, y + 7, 3), "#FFFDF4")
        L.paint(L.rrect(x - 8, y + 2, x + 8, y + 7, 3), "#E6E0CC")
    n = 9
    for i in range(n):
        deg = 205 + 130 * i / (n - 1) + rnd.uniform(-3, 3)
        x, y = on_arc(deg, 16 + rnd.uniform(-3, 5))
        leaf(L, x, y, 9, rnd.uniform(0, 360))
    # front half of the tortilla
    front = L.union(L.poly(arc_pts(cx, fy - 6, R, R * 0.98 - 28, 180, 360, 120)),
                    L.ellipse(cx, fy - 6, R, 14))
    L.shadow(front, 0, -3, 4, "#3A1A00", 0.3)
    L.paint(front, rad((cx - 40, fy - 110), 250, SHELL_LIGHT, SHELL, SHELL_DARK, ry=200))
    for _ in range(30):
        a = rnd.uniform(190, 350)
        d = rnd.uniform(0.25, 0.9)
        x = cx + R * d * math.cos(math.radians(a))
        y = fy + (R * 0.98 - 22) * d * math.sin(math.radians(a))
        r = rnd.uniform(3, 7)
        L.paint(L.inter(L.ellipse(x, y, r, r * 0.7), front), "#B8691A", 0.3)
    rim = L.minus(front, L.ellipse(cx, fy + 6, R - 6, R * 0.98 - 22))
    L.paint(rim, "#FFE7A8", 0.9)
    shade = L.minus(front, L.ellipse(cx - 14, fy - 12, R, R * 0.98 - 22))
    L.paint(L.inter(L.blur(shade, 4), front), "#8F4B0C", 0.45)
    # a curved crease shows the fold's roundness
    crease = L.stroke(arc_pts(cx, fy + 40, R * 0.82, 60, 200, 340, 40), 3)
    L.paint(L.inter(L.blur(crease, 1), front), "#C77A1E", 0.4)
    return L


def leaf(L, x, y, size, angle):
    """A small cilantro leaf: three rounded lobes."""
    pts = []
    for k in range(3):
        a = angle + (k - 1) * 55
        px = x + size * 0.9 * math.cos(math.radians(a))
        py = y + size * 0.9 * math.sin(math.radians(a))
        pts.append(L.ellipse(px, py, size * 0.72))
    m = L.union(*pts, L.ellipse(x, y, size * 0.5))
    L.paint(m, rad((x - size * 0.3, y - size * 0.3), size * 1.8, "#6CC04A", CILANTRO, "#2A7423"))
    ex = x - size * 1.4 * math.cos(math.radians(angle))
    ey = y - size * 1.4 * math.sin(math.radians(angle))
    L.paint(L.stroke([(ex, ey), (x, y)], max(1.2, size * 0.16)), "#2F7A26")


def lime_half(ss=4, r=100):
    """A lime cut in half, seen from above; (2r+20) square."""
    s = 2 * r + 20
    L = Layer(s, s, ss)
    c = s / 2
    L.paint(L.ellipse(c, c, r), rad((c - r * 0.3, c - r * 0.3), r * 1.5, "#6DB33F", LIME_DARK, "#2E6B1A"))
    L.paint(L.ellipse(c, c, r * 0.9), "#E9F6C6")
    flesh = L.ellipse(c, c, r * 0.82)
    L.paint(flesh, rad((c, c), r * 0.82, "#E6F5A8", "#C7E46A", "#A9D24A"))
    for k in range(9):
        a = math.radians(k * 40 + 8)
        L.paint(L.stroke([(c, c), (c + r * 0.82 * math.cos(a), c + r * 0.82 * math.sin(a))], r * 0.055),
                "#F3FAD8")
    L.paint(L.ellipse(c, c, r * 0.12), "#F3FAD8")
    L.paint(L.inter(L.ellipse(c - r * 0.28, c - r * 0.3, r * 0.45, r * 0.25), flesh), "#FFFFFF", 0.35)
    return L


def lime_wedge(ss=4, r=90):
    """A lime wedge seen from the side, (2r+20) x (r+30)."""
    L = Layer(2 * r + 20, r + 30, ss)
    cx, cy = r + 10, 10
    outer = L.poly(arc_pts(cx, cy, r, r, 0, 180, 60))
    L.paint(outer, lin((0, cy), (0, cy + r), "#5DA833", "#2E6B1A"))
    inner = L.poly(arc_pts(cx, cy, r * 0.86, r * 0.86, 0, 180, 60))
    L.paint(inner, "#EAF7C4")
    fl = L.poly(arc_pts(cx, cy, r * 0.78, r * 0.78, 0, 180, 60))
    L.paint(fl, rad((cx, cy), r * 0.8, "#E9F7B0", "#BFE060", "#9FCB42"))
    for k in range(1, 5):
        a = math.radians(k * 36)
        L.paint(L.stroke([(cx, cy + 2), (cx + r * 0.78 * math.cos(a), cy + r * 0.78 * math.sin(a))], r * 0.05),
                "#F3FAD8")
    L.paint(L.stroke([(cx - r + 3, cy + 2), (cx + r - 3, cy + 2)], 4), "#F3FAD8", 0.8)
    return L


def chili(ss=4, color="red"):
    """A chili pepper, 320 x 130, stem on the left."""
    L = Layer(320, 130, ss)
    if color == "red":
        c0, c1, c2 = "#FF5A3C", "#D8261A", "#8F0E08"
    else:
        c0, c1, c2 = "#8ED14F", "#3E9A2A", "#22601A"
    body = path((52, 42), ((120, 14), (230, 22), (300, 104)), ((240, 84), (130, 96), (56, 92)),
                ((40, 82), (38, 52), (52, 42)))
    m = L.poly(body)
    L.paint(m, lin((0, 20), (0, 100), c0, c1, c2))
    hl = L.stroke(bezier_pts((70, 40), (130, 24), (210, 34), (262, 76)), 7)
    L.paint(L.blur(L.inter(hl, m), 1.5), "#FFFFFF", 0.55)
    # calyx and stem
    cap = L.poly(path((30, 42), ((44, 28), (66, 30), (70, 44)), ((72, 60), (70, 84), (62, 96)),
                      ((46, 100), (30, 86), (30, 42))))
    L.paint(cap, lin((0, 30), (0, 100), "#6FBF40", "#2F7A22"))
    L.paint(L.stroke(bezier_pts((36, 62), (20, 58), (10, 44), (14, 24)), 9), "#3C8A28")
    return L


def bezier_pts(p0, p1, p2, p3, n=24):
    return [p0] + path(p0, (p1, p2, p3))[1:]


def salsa_bowl(ss=4, kind="roja"):
    """A clay bowl of salsa in three-quarter view, 300 x 210."""
    rnd = random.Random(7 if kind == "roja" else 8)
    L = Layer(300, 210, ss)
    body = L.poly(path((12, 70), ((14, 150), (70, 196), (150, 196)), ((230, 196), (286, 150), (288, 70))))
    L.paint(body, lin((12, 0), (288, 0), "#D9813F", "#B45A22", "#7E3610"))
    # painted band
    band = L.inter(body, L.minus(L.ellipse(150, 96, 160, 60), L.ellipse(150, 90, 160, 48)))
    L.paint(band, "#F4E2C4")
    for k in range(11):
        x = 30 + k * 24
        L.paint(L.inter(L.ellipse(x, 138 - 12 * math.sin(math.pi * (x - 12) / 276) + 4, 4), body), "#2E5FA8")
    # rim and salsa surface
    L.paint(L.ellipse(150, 70, 140, 38), lin((0, 32), (0, 108), "#F0A062", "#C86B2E"))
    sauce = L.ellipse(150, 72, 124, 30)
    if kind == "roja":
        L.paint(sauce, rad((130, 64), 140, "#E8452C", "#B81E12", "#7E0E08", ry=40))
        specks = ["#FF8A60", "#5C0A05", "#F2E3C9"]
    elif kind == "verde":
        L.paint(sauce, rad((130, 64), 140, "#9BCB4A", "#5E9B2C", "#3C6E1C", ry=40))
        specks = ["#C8E48A", "#2F5D18", "#F2E3C9"]
    else:  # guacamole
        L.paint(sauce, rad((130, 64), 140, "#C9E27A", "#8DB843", "#5E8A28", ry=40))
        specks = ["#E9F3B0", "#E8402B", "#FFFDF4"]
    for _ in range(40):
        a = rnd.uniform(0, 2 * math.pi)
        d = math.sqrt(rnd.uniform(0, 1)) * 0.85
        x, y = 150 + 124 * d * math.cos(a), 72 + 30 * d * math.sin(a)
        L.paint(L.ellipse(x, y, rnd.uniform(2, 4.5), rnd.uniform(1.5, 3)), rnd.choice(specks), 0.85)
    L.paint(L.inter(L.ellipse(112, 62, 50, 9), sauce), "#FFFFFF", 0.25)
    # inner shadow below the rim
    L.paint(L.inter(sauce, L.minus(sauce, L.shift(sauce, 0, 6))), "#000000", 0.25)
    return L


# ------------------------------------------------------------------------------------------------
# Logos
# ------------------------------------------------------------------------------------------------

def draw_tembrio():
    """The maker's logo: an emblem and the word Tembrio in white, for the black attract screen."""
    h = 240
    L0 = Layer(10, 10, 4)
    word = "Tembrio"
    size = 132
    tw = L0.text_width(word, 600, size)
    em = 196
    gap = 34
    w = int(22 + em + gap + tw + 22)
    L = Layer(w, h, 4)
    x0, y0 = 22, (h - em) / 2
    tile = L.rrect(x0, y0, x0 + em, y0 + em, 46)
    L.paint(tile, lin((x0, y0), (x0 + em, y0 + em), "#E8321E", RED, ACCENT))
    L.paint(L.inter(tile, L.ellipse(x0 + em * 0.25, y0 + em * 0.05, em * 0.75, em * 0.45)), "#FFFFFF", 0.12)
    # a "T" whose stem ends in a touch point with two rings
    cx = x0 + em / 2
    bar = L.rrect(x0 + 42, y0 + 44, x0 + em - 42, y0 + 74, 15)
    stem = L.rrect(cx - 15, y0 + 44, cx + 15, y0 + 118, 15)
    L.paint(L.union(bar, stem), "#FFFFFF")
    L.paint(L.ellipse(cx, y0 + 152, 11), "#FFFFFF")
    for rr, op in ((24, 0.75), (36, 0.4)):
        L.paint(L.minus(L.ellipse(cx, y0 + 152, rr), L.ellipse(cx, y0 + 152, rr - 5)), "#FFFFFF", op)
    # the word, with a warm dot over the i
    tx = x0 + em + gap
    L.paint(L.text_mask(word, 600, size, tx, h / 2 + 4, "lm"), "#FFFFFF")
    return L.result()


def quintor_emblem(L, cx, cy, r):
    """Red round badge with a taco; used by the restaurant logo."""
    badge = L.ellipse(cx, cy, r)
    L.shadow(badge, 0, r * 0.04, r * 0.05, "#000000", 0.25)
    L.paint(badge, rad((cx - r * 0.3, cy - r * 0.4), r * 1.6, "#E23324", RED, DARK_RED))
    ring = L.minus(L.ellipse(cx, cy, r * 0.9), L.ellipse(cx, cy, r * 0.86))
    L.paint(ring, "#FFE9C8", 0.9)
    # three little stars above
    for k, dx in enumerate((-0.32, 0, 0.32)):
        sx, sy = cx + dx * r, cy - r * (0.55 if k != 1 else 0.64)
        st = star_pts(sx, sy, r * 0.07, r * 0.03)
        L.paint(L.poly(st), "#FFD36B")
    t = taco(L.ss, seed=3)
    L.place(t, cx, cy + r * 0.08, 0, scale=r * 1.45 / 400, shadow=dict(dx=0, dy=r * 0.03, blur=r * 0.03, opacity=0.35))
    # a dotted arc under the taco, like the border of a clay plate
    for k in range(9):
        a = math.radians(90 + (k - 4) * 9)
        L.paint(L.ellipse(cx + r * 0.66 * math.cos(a), cy + r * 0.66 * math.sin(a), r * (0.028 if k % 2 else 0.04)),
                "#FFE9C8", 0.9)
    return badge


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        rr = ro if i % 2 == 0 else ri
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def draw_quintor():
    """The restaurant's logo: taco badge, the name, and a line under it."""
    w, h = 800, 600
    L = Layer(w, h, 4)
    quintor_emblem(L, w / 2, 178, 158)
    name = L.text_mask("Quintor", 700, 150, w / 2, 468, "ms")
    L.shadow(name, 0, 3, 2, DARK_RED, 0.25)
    L.paint(name, lin((0, 360), (0, 470), RED, DARK_RED))
    sub = "COCINA MEXICANA"
    L.paint(L.text_mask(sub, 600, 38, w / 2, 540, "ms", spacing=7), ACCENT)
    sw = L.text_width(sub, 600, 38) + 7 * (len(sub) - 1)
    for sgn in (-1, 1):
        xa = w / 2 + sgn * (sw / 2 + 22)
        xb = w / 2 + sgn * (sw / 2 + 78)
        L.paint(L.stroke([(xa, 527), (xb, 527)], 4), ACCENT)
    return L.result()


# ------------------------------------------------------------------------------------------------
# Animated prompts
# ------------------------------------------------------------------------------------------------

def hand(L, x, y, k=1.0, press=0.0):
    """A white hand pointing up with the index finger; (x, y) is the fingertip, k the scale.
    Drawn part by part, each with a thin grey edge, so the folded fingers stay readable."""
    def P(px, py):
        return x + px * k, y + py * k

    def rr(x0, y0, x1, y1, r):
        a, b = P(x0, y0)
        c, d = P(x1, y1)
        return L.rrect(a, b, c, d, r * k)

    edge_col = "#C9C9C9"
    parts = []
    # cuff of the sleeve
    parts.append((rr(-18, 148, 60, 170, 6), lin(P(0, 148), P(0, 170), "#FFFFFF", "#E2E2E2")))
    # palm and back of the hand
    palm = L.poly([P(px, py) for px, py in path(
        (-14, 70), (-18, 96), ((-22, 126), (-10, 152), (16, 156)), (44, 156),
        ((60, 150), (66, 130), (64, 108)), (60, 84), (-14, 70))])
    parts.append((palm, lin(P(0, 70), P(0, 156), "#FFFFFF", "#E6E6E6")))
    # thumb, along the left side
    th = [P(px, py) for px, py in rotate_pts(
        path((-10, 96), ((-30, 86), (-46, 78), (-50, 66)), ((-54, 54), (-40, 48), (-30, 58)),
             ((-20, 68), (-8, 78), (2, 84))), 0)]
    parts.append((L.poly(th), lin(P(-50, 50), P(0, 100), "#FFFFFF", "#ECECEC")))
    # three folded fingers, the lowest first
    parts.append((rr(38, 74, 64, 112, 12), "#F4F4F4"))
    parts.append((rr(26, 64, 52, 104, 13), "#F8F8F8"))
    parts.append((rr(12, 58, 40, 100, 14), "#FCFCFC"))
    # index finger
    parts.append((rr(-13, 0, 13, 92, 13), lin(P(-13, 0), P(13, 0), "#FFFFFF", "#F0F0F0")))
    for m, fill in parts:
        L.paint(L.grow(m, 1.6 * k), edge_col)
        L.paint(m, fill)
    # nail
    L.paint(rr(-7, 6, 7, 22, 6), "#E9E9E9")


def draw_toque():
    """A hand that taps, with a ripple at the fingertip; white on the red touch prompt."""
    wide, size = 80, 100
    frames, durations = [], []
    # finger height above the touch point per frame, and ripple radius/opacity
    lifts = [12, 9, 5, 1, 0, 0, 2, 6, 10, 12, 12, 12]
    for i, lift in enumerate(lifts):
        L = Layer(wide, size, 6)
        tip_x, tip_y = 37, 21
        # ripple after the touch
        if 4 <= i <= 9:
            t = (i - 4) / 5
            rr = 8 + 12 * t
            op = 0.95 * (1 - t) ** 0.8
            ring = L.minus(L.ellipse(tip_x, tip_y, rr), L.ellipse(tip_x, tip_y, rr - 3.2))
            L.paint(ring, "#FFFFFF", op)
        if 3 <= i <= 6:
            L.paint(L.ellipse(tip_x, tip_y, 5.5), "#FFFFFF", 0.55 if i in (4, 5) else 0.3)
        k = 0.42 - 0.015 * (1 - lift / 12)
        hand(L, tip_x, tip_y - 2 + lift * 0.5, k)
        frames.append(L.result())
        durations.append(90 if lift else 110)
    save_gif(frames, os.path.join(OUT, "toque.gif"), RED, durations)


def draw_scroll():
    """A light arrow that slides down and fades, on the orange-brown "Ver más" button."""
    size = 64
    frames, durations = [], []
    n = 10
    for i in range(n):
        L = Layer(size, size, 6)
        for j in range(2):
            t = ((i / n) + j * 0.5) % 1.0
            y = 15 + 36 * t
            op = math.sin(math.pi * t) ** 0.7
            pts = [(18, y - 8), (32, y + 6), (46, y - 8)]
            L.paint(L.stroke(pts, 7.5), PAGE, op)
        frames.append(L.result())
        durations.append(80)
    save_gif(frames, os.path.join(OUT, "scroll.gif"), ACCENT, durations)


# ------------------------------------------------------------------------------------------------
# Card pictures
# ------------------------------------------------------------------------------------------------

def plate(L, cx, cy, rx, ry):
    """A white plate in three-quarter view, with its shadow."""
    body = L.ellipse(cx, cy, rx, ry)
    L.shadow(body, 0, ry * 0.12, ry * 0.12, "#000000", 0.22)
    L.paint(L.ellipse(cx, cy + ry * 0.06, rx, ry), "#CFCFCF")
    L.paint(body, lin((cx - rx, cy - ry), (cx + rx * 0.6, cy + ry), "#FFFFFF", "#F1F1F1", "#DCDCDC"))
    well = L.ellipse(cx, cy + ry * 0.04, rx * 0.7, ry * 0.66)
    L.paint(L.grow(well, 1.5), "#E2E2E2")
    L.paint(well, lin((0, cy - ry * 0.7), (0, cy + ry * 0.7), "#EDEDED", "#FFFFFF"))
    return body


def badge(L, cx, cy, r, fill=RED):
    """Round badge with a white border and shadow."""
    b = L.ellipse(cx, cy, r)
    L.shadow(b, 0, r * 0.08, r * 0.1, "#000000", 0.3)
    L.paint(L.ellipse(cx, cy, r * 1.08), "#FFFFFF")
    f = fill if isinstance(fill, tuple) else rad((cx - r * 0.4, cy - r * 0.5), r * 1.7, mix(fill, "#FFFFFF", 0.18), fill,
                                                  mix(fill, "#000000", 0.25))
    L.paint(b, f)
    L.paint(L.inter(b, L.ellipse(cx - r * 0.1, cy - r * 0.55, r * 0.75, r * 0.4)), "#FFFFFF", 0.14)


def sparkle(L, x, y, r, col, op=1.0):
    L.paint(L.poly(star_pts(x, y, r, r * 0.28, 4, -90)), col, op)


def draw_agregar():
    """A plate with a taco and a plus badge: add something more."""
    w = h = 512
    L = Layer(w, h, 4)
    plate(L, 236, 356, 212, 86)
    L.place(taco(4, seed=5), 236, 374, 0, scale=0.82, anchor=(200, 262),
            shadow=dict(dx=0, dy=6, blur=6, opacity=0.25))
    lw = lime_wedge(4, 60)
    L.place(lw, 392, 380, -18, 0.7, shadow=dict(dx=0, dy=4, blur=4, opacity=0.25))
    badge(L, 398, 128, 80)
    plus = L.union(L.rrect(398 - 46, 128 - 12, 398 + 46, 128 + 12, 12), L.rrect(398 - 12, 128 - 46, 398 + 12, 128 + 46, 12))
    L.paint(plus, "#FFFFFF")
    sparkle(L, 70, 120, 22, ACCENT)
    sparkle(L, 118, 64, 12, RED, 0.8)
    sparkle(L, 482, 258, 13, ACCENT, 0.9)
    return L.result()


def ticket(L, x0, y0, w, h):
    """A paper order ticket with a torn bottom edge."""
    teeth = 12
    tw = w / teeth
    outline = [(x0, y0), (x0 + w, y0)]
    for i in range(teeth, 0, -1):
        outline += [(x0 + i * tw, y0 + h), (x0 + (i - 0.5) * tw, y0 + h - tw * 0.55)]
    outline += [(x0, y0 + h)]
    paper = L.poly(outline)
    L.shadow(paper, 0, 8, 10, "#000000", 0.22)
    L.paint(paper, lin((x0, y0), (x0 + w, y0 + h), "#FFFFFF", "#F7F3EC"))
    L.paint(L.inter(paper, L.rrect(x0, y0, x0 + w, y0 + 58, 0)), lin((0, y0), (0, y0 + 58), "#D8281C", RED))
    L.paint(L.text_mask("PEDIDO", 700, 34, x0 + w / 2, y0 + 30, "mm", spacing=4), "#FFFFFF")
    rows = [(0.62, 0.16), (0.48, 0.2), (0.56, 0.16)]
    y = y0 + 96
    for a, b in rows:
        L.paint(L.ellipse(x0 + 34, y, 8), ACCENT)
        L.paint(L.rrect(x0 + 54, y - 7, x0 + 54 + (w - 150) * a / 0.62, y + 7, 7), "#CFC8BE")
        L.paint(L.rrect(x0 + w - 30 - w * b * 0.5, y - 7, x0 + w - 30, y + 7, 7), "#B9B1A5")
        y += 44
    for i in range(13):
        xx = x0 + 26 + i * (w - 52) / 12.6
        L.paint(L.rrect(xx, y - 8, xx + 10, y - 5, 1.5), "#C9C0B3")
    y += 24
    L.paint(L.rrect(x0 + 28, y - 10, x0 + 140, y + 10, 10), "#8E867B")
    L.paint(L.rrect(x0 + w - 130, y - 12, x0 + w - 28, y + 12, 12), DARK_RED)
    return paper


def plane(L, cx, cy, s, col="#FFFFFF"):
    """A paper plane pointing up and to the right, about 2s wide."""
    a = [(-1.0, 0.05), (1.0, -0.75), (0.25, 0.95), (0.02, 0.3)]
    pts = [(cx + px * s, cy + py * s) for px, py in a]
    L.paint(L.poly(pts), col)
    fold = [(cx + 0.02 * s, cy + 0.3 * s), (cx + 1.0 * s, cy - 0.75 * s), (cx - 0.12 * s, cy + 0.72 * s)]
    L.paint(L.poly(fold), "#000000", 0.18)
    L.paint(L.stroke([(cx + 0.02 * s, cy + 0.3 * s), (cx + 0.97 * s, cy - 0.72 * s)], s * 0.05), col)


def draw_enviar():
    """A paper order ticket and a badge with a paper plane: send the order."""
    w = h = 512
    L = Layer(w, h, 4)
    T = Layer(300, 400, 4)
    ticket(T, 20, 20, 260, 350)
    L.place(T, 222, 262, -6, 1.05)
    badge(L, 392, 372, 82)
    plane(L, 388, 376, 44)
    sparkle(L, 444, 96, 22, ACCENT)
    sparkle(L, 476, 170, 12, RED, 0.8)
    sparkle(L, 60, 420, 14, ACCENT, 0.9)
    return L.result()


def cup(L, cx, base_y, h, w):
    """A paper cup with stripes, lid and straw."""
    top = base_y - h
    body = L.poly([(cx - w * 0.5, top + 14), (cx + w * 0.5, top + 14), (cx + w * 0.38, base_y), (cx - w * 0.38, base_y)])
    body = L.union(body, L.ellipse(cx, base_y, w * 0.38, w * 0.08))
    # straw first, behind the lid's dome
    straw = L.stroke([(cx + w * 0.06, top - h * 0.02), (cx + w * 0.2, top - h * 0.36), (cx + w * 0.42, top - h * 0.36)], w * 0.1, caps=False)
    L.paint(straw, lin((cx, 0), (cx + w * 0.4, 0), "#FFFFFF", "#F2F2F2"))
    sb = L.inter(straw, L.union(*[L.rrect(cx - w, top - h * 0.5 + k * 16, cx + w, top - h * 0.5 + k * 16 + 8, 0) for k in range(12)]))
    L.paint(sb, RED)
    L.paint(body, lin((cx - w * 0.5, 0), (cx + w * 0.5, 0), "#FFFFFF", "#F4F4F4", "#DADADA"))
    band = L.inter(body, L.rrect(cx - w, top + h * 0.34, cx + w, top + h * 0.68, 0))
    L.paint(band, lin((cx - w * 0.5, 0), (cx + w * 0.5, 0), "#E23324", RED, DARK_RED))
    L.paint(L.ellipse(cx, top + 12, w * 0.54, w * 0.12), lin((0, top), (0, top + 24), "#FFFFFF", "#DADADA"))
    L.paint(L.ellipse(cx, top + 6, w * 0.44, w * 0.09), "#F0F0F0")
    return body


def face(L, cx, cy, s, col="#5A2A0A"):
    """Happy face: two eyes, a smile and rosy cheeks."""
    for sx in (-1, 1):
        L.paint(L.ellipse(cx + sx * s * 0.55, cy, s * 0.13, s * 0.17), col)
        L.paint(L.ellipse(cx + sx * s * 0.55 + s * 0.04, cy - s * 0.06, s * 0.045), "#FFFFFF")
        L.paint(L.ellipse(cx + sx * s * 0.85, cy + s * 0.3, s * 0.16, s * 0.1), "#FF7A6A", 0.6)
    L.paint(L.stroke(arc_pts(cx, cy + s * 0.12, s * 0.26, s * 0.22, 20, 160, 20), s * 0.085), col)


def draw_comida():
    """A happy tray: taco, drink and salsa, smiling."""
    w, h = 640, 520
    L = Layer(w, h, 4)
    # tray in perspective
    tray = L.poly(path((96, 300), ((104, 286), (112, 282), (126, 282)), (514, 282),
                       ((528, 282), (536, 286), (544, 300)), (606, 440), ((612, 456), (604, 468), (588, 468)),
                       (52, 468), ((36, 468), (28, 456), (34, 440))))
    L.shadow(tray, 0, 14, 14, "#000000", 0.22)
    L.paint(L.shift(tray, 0, 12), DARK_RED)
    L.paint(tray, lin((0, 282), (0, 468), "#D8281C", RED, "#B01010"))
    inner = L.grow(tray, -14)
    L.paint(inner, lin((0, 282), (0, 468), "#B51212", "#D22A1E"))
    # tray liner paper
    liner = L.poly([(170, 300), (470, 300), (520, 448), (120, 448)])
    L.paint(liner, lin((0, 300), (0, 448), "#FFF6E6", "#FCE9CC"))
    for k in range(7):
        y = 312 + k * 20
        t = (y - 300) / 148
        xa, xb = 170 - 50 * t + 12, 470 + 50 * t - 12
        L.paint(L.inter(L.stroke([(xa, y), (xb, y)], 2.5), liner), ACCENT, 0.25)
    # salsa cup, back right
    sb = salsa_bowl(4, "verde")
    L.place(sb, 470, 330, 0, 0.42, shadow=dict(dx=0, dy=5, blur=5, opacity=0.3))
    # drink on the left
    cup(L, 150, 404, 230, 118)
    face(L, 150, 250, 46, "#7A0E0A")
    # taco in front, centre-right
    t = taco(4, seed=11)
    L.place(t, 356, 444, 0, 0.88, anchor=(200, 262), shadow=dict(dx=0, dy=8, blur=8, opacity=0.3))
    face(L, 356, 380, 52)
    lw = lime_wedge(4, 50)
    L.place(lw, 540, 420, 16, 0.75, shadow=dict(dx=0, dy=4, blur=4, opacity=0.25))
    # joy around it
    sparkle(L, 72, 150, 24, ACCENT)
    sparkle(L, 560, 120, 28, ACCENT)
    sparkle(L, 600, 220, 14, RED, 0.85)
    sparkle(L, 250, 80, 12, RED, 0.8)
    for x, y, r, c in ((470, 70, 8, "#F2B84B"), (40, 260, 7, RED), (300, 40, 6, ACCENT), (620, 300, 6, "#F2B84B")):
        L.paint(L.ellipse(x, y, r), c, 0.9)
    return L.result()


# ------------------------------------------------------------------------------------------------
# Banners
# ------------------------------------------------------------------------------------------------

PICADO = ["#F7A531", "#E94E8A", "#43B05C", "#FFD23F", "#2FA8E0", "#9C64D6"]


def papel_picado(L, x0, x1, y, sag, flag_w, flag_h, seed=2):
    """A string of cut-paper flags across the top."""
    rnd = random.Random(seed)
    n = int((x1 - x0) // (flag_w * 1.12))
    step = (x1 - x0) / n

    def sy(x):
        t = (x - x0) / (x1 - x0)
        return y + sag * 4 * t * (1 - t)

    L.paint(L.stroke([(x, sy(x)) for x in range(int(x0) - 20, int(x1) + 20, 10)], 3), "#F3E3C3", 0.9)
    for i in range(n):
        cx = x0 + step * (i + 0.5)
        top = sy(cx)
        col = PICADO[i % len(PICADO)]
        F = Layer(flag_w + 8, flag_h + 8, L.ss)
        fw, fh = flag_w, flag_h
        outline = [(4, 4), (fw + 4, 4), (fw + 4, fh - 10)]
        k = 8
        for j in range(k, -1, -1):
            outline.append((4 + fw * j / k, fh + 4 - (0 if j % 2 else 14)))
        outline.append((4, fh - 10))
        paper = F.poly(outline)
        holes = F.blank()
        # a flower in the middle, diamonds and dots around it
        mx, my = 4 + fw / 2, 4 + fh * 0.46
        for p in range(6):
            a = math.radians(p * 60)
            F.ellipse(mx + fw * 0.13 * math.cos(a), my + fw * 0.13 * math.sin(a), fw * 0.075, m=holes)
        F.ellipse(mx, my, fw * 0.06, m=holes)
        for dx in (-0.32, 0.32):
            for dy in (-0.3, 0.3):
                px, py = mx + dx * fw, my + dy * fh
                F.poly([(px, py - fw * 0.07), (px + fw * 0.05, py), (px, py + fw * 0.07), (px - fw * 0.05, py)], m=holes)
        for j in range(5):
            F.ellipse(4 + fw * (0.14 + 0.18 * j), 4 + fh * 0.1, fw * 0.028, m=holes)
        for j in range(4):
            F.ellipse(4 + fw * (0.23 + 0.18 * j), 4 + fh * 0.8, fw * 0.03, m=holes)
        paper = F.minus(paper, holes)
        F.paint(paper, lin((0, 4), (0, fh), mix(col, "#FFFFFF", 0.15), col, mix(col, "#000000", 0.12)))
        F.paint(F.rrect(2, 2, fw + 6, 10, 2), mix(col, "#000000", 0.2))
        L.place(F, cx, top - 4, rnd.uniform(-4, 4), 1.0, anchor=((fw + 8) / 2, 4),
                shadow=dict(dx=4, dy=8, blur=6, opacity=0.3))


def wall(L, w, h, c0, c1, c2, pattern_col, pattern_op, cx=None, cy=None):
    """Background: a radial glow and a faint pattern of small four-petal flowers."""
    full = L.rrect(0, 0, w, h, 0)
    L.paint(full, rad((cx or w * 0.62, cy or h * 0.45), w * 0.75, c0, c1, c2, ry=h * 1.2))
    m = L.blank()
    step = 90
    for j in range(int(h / step) + 2):
        for i in range(int(w / step) + 2):
            x = i * step + (step / 2 if j % 2 else 0)
            y = j * step
            for p in range(4):
                a = math.radians(45 + p * 90)
                L.ellipse(x + 9 * math.cos(a), y + 9 * math.sin(a), 6, m=m)
            L.ellipse(x, y, 3, m=m)
    L.paint(m, pattern_col, pattern_op)


def table(L, w, y0, h, shadow_col="#000000", shadow_op=0.35):
    """A wooden table top seen from the front, from y0 down to h."""
    top = L.rrect(-10, y0, w + 10, h + 10, 0)
    L.shadow(top, 0, -6, 12, shadow_col, shadow_op)
    L.paint(top, lin((0, y0), (0, h), "#C07A3C", WOOD, WOOD_DARK))
    L.paint(L.rrect(-10, y0, w + 10, y0 + 10, 0), "#D9975A")
    rnd = random.Random(4)
    m = L.blank()
    for k in range(1, 4):
        yy = y0 + (h - y0) * k / 4
        L.stroke([(-10, yy), (w + 10, yy)], 3, m=m)
    for _ in range(40):
        x = rnd.uniform(0, w)
        yy = rnd.uniform(y0 + 20, h)
        ln = rnd.uniform(60, 220)
        L.stroke([(x, yy), (x + ln, yy + rnd.uniform(-3, 3))], 2, m=m)
    L.paint(m, WOOD_DARK, 0.45)


def food_spread(L, cx, ty, k=1.0, seed=1):
    """Tacos on a plate with salsas, limes and chilies around, on a table at height ty."""
    rnd = random.Random(seed)
    sh = dict(dx=0, dy=8 * k, blur=8 * k, opacity=0.35)
    # salsas behind
    L.place(salsa_bowl(L.ss, "roja"), cx - 310 * k, ty + 14 * k, 0, 0.95 * k, shadow=sh, anchor=(150, 196))
    L.place(salsa_bowl(L.ss, "verde"), cx + 350 * k, ty + 20 * k, 0, 0.85 * k, shadow=sh, anchor=(150, 196))
    # plate and tacos
    plate(L, cx, ty + 40 * k, 380 * k, 92 * k)
    for i, (dx, sc, sd) in enumerate(((-190, 0.82, 21), (190, 0.82, 22), (0, 0.92, 23))):
        L.place(taco(L.ss, seed=sd, filling="pastor" if i != 1 else "asada"), cx + dx * k, ty + (60 if i < 2 else 74) * k,
                0, sc * k, anchor=(200, 262), shadow=dict(dx=0, dy=6 * k, blur=8 * k, opacity=0.35))
    # limes and chilies in front
    lh = lime_half(L.ss, 70)
    flat = Layer(lh.w, lh.h * 0.62, L.ss)
    flat.img = lh.img.resize((lh.img.width, int(lh.img.height * 0.62)), 1)
    L.place(flat, cx - 470 * k, ty + 118 * k, 0, 0.9 * k, shadow=dict(dx=0, dy=6 * k, blur=6 * k, opacity=0.35))
    L.place(lime_wedge(L.ss, 60), cx - 350 * k, ty + 150 * k, -12, 0.9 * k, shadow=sh)
    L.place(lime_wedge(L.ss, 60), cx + 430 * k, ty + 140 * k, 14, 0.95 * k, shadow=sh)
    L.place(chili(L.ss, "red"), cx + 220 * k, ty + 178 * k, -8, 0.8 * k, shadow=sh)
    L.place(chili(L.ss, "green"), cx - 150 * k, ty + 182 * k, 172, 0.7 * k, shadow=sh)
    for _ in range(9):
        x = cx + rnd.uniform(-560, 560) * k
        y = ty + rnd.uniform(150, 220) * k
        if abs(x - cx) < 90 * k:
            continue
        leaf(L, x, y, 10 * k, rnd.uniform(0, 360))


def title(L, x, y, lines, size, fill, shadow_op=0.35, weight=700, anchor="ls", gap=1.08):
    m = L.blank()
    for i, t in enumerate(lines):
        L.text_mask(t, weight, size, x, y + i * size * gap, anchor, m=m)
    if shadow_op:
        L.shadow(m, 0, size * 0.05, size * 0.05, "#000000", shadow_op)
    L.paint(m, fill)


def draw_carousel1():
    """Attract-screen banner: red wall with papel picado, a slogan, tacos and salsas on a table."""
    w, h = 1920, 880
    L = Layer(w, h, 3)
    wall(L, w, h, "#D42A1A", RED, "#6E0606", "#FFFFFF", 0.05)
    papel_picado(L, -30, w + 30, 22, 60, 120, 150)
    table(L, w, 650, h)
    food_spread(L, 1400, 660, 0.95)
    title(L, 170, 372, ["¡Sabor que"], 128, "#FFFFFF")
    title(L, 170, 510, ["se antoja!"], 128, "#FFD36B")
    title(L, 176, 590, ["Tacos, salsas y antojitos al momento"], 38, "#FFE9C8", 0.3, 500)
    sticker(L, 1700, 330, 118, ["¡Recién", "hechos!"], -10)
    return L.result()


def sticker(L, cx, cy, r, lines, angle):
    """A round burst sticker with two lines of text."""
    S = Layer(2 * r + 40, 2 * r + 40, L.ss)
    c = r + 20
    burst = S.poly(star_pts(c, c, r, r * 0.9, 18))
    burst = S.grow(burst, 3)
    S.paint(burst, rad((c - r * 0.3, c - r * 0.3), r * 1.5, "#FFE08A", "#FFD36B", "#F2B43A"))
    S.paint(S.minus(S.ellipse(c, c, r * 0.8), S.ellipse(c, c, r * 0.76)), DARK_RED, 0.6)
    size = r * 0.34
    m = S.blank()
    for i, t in enumerate(lines):
        S.text_mask(t, 700, size, c, c + (i - (len(lines) - 1) / 2) * size * 1.1, "mm", m=m)
    S.paint(m, DARK_RED)
    L.place(S, cx, cy, angle, 1.0, shadow=dict(dx=0, dy=8, blur=8, opacity=0.35))


def glass(L, cx, base_y, h, w, drink=("#D6305A", "#8E0E2E")):
    """A glass of agua fresca with ice, a lime slice on the rim and a straw."""
    top = base_y - h
    body = L.poly([(cx - w / 2, top), (cx + w / 2, top), (cx + w * 0.4, base_y), (cx - w * 0.4, base_y)])
    body = L.union(body, L.ellipse(cx, base_y, w * 0.4, w * 0.07))
    straw = L.stroke([(cx + w * 0.12, base_y - h * 0.2), (cx + w * 0.22, top - h * 0.22)], w * 0.09)
    L.paint(straw, "#FFFFFF")
    L.paint(L.inter(straw, L.union(*[L.rrect(cx - w, top - h * 0.3 + k * 22, cx + w, top - h * 0.3 + k * 22 + 11, 0)
                                     for k in range(5)])), "#2FA8E0")
    L.paint(body, "#FFFFFF", 0.35)
    liquid = L.inter(body, L.rrect(cx - w, top + h * 0.12, cx + w, base_y + w, 0))
    L.paint(liquid, lin((cx - w / 2, 0), (cx + w / 2, 0), drink[0], drink[1]))
    L.paint(L.inter(L.ellipse(cx, top + h * 0.12, w * 0.48, w * 0.08), body), mix(drink[0], "#FFFFFF", 0.3))
    for dx, dy, a in ((-0.18, 0.2, 12), (0.12, 0.3, -8), (-0.05, 0.45, 20)):
        ice = L.poly([(cx + dx * w + px * w * 0.1, top + dy * h + py * w * 0.1)
                      for px, py in rotate_pts([(-1, -1), (1, -1), (1, 1), (-1, 1)], a)])
        L.paint(L.inter(ice, liquid), "#FFFFFF", 0.35)
    L.paint(L.inter(body, L.rrect(cx - w * 0.38, top + 8, cx - w * 0.3, base_y - 12, 4)), "#FFFFFF", 0.55)
    L.paint(L.minus(L.grow(body, 2), body), "#FFFFFF", 0.7)
    L.place(lime_half(L.ss, 40), cx - w * 0.42, top + 4, 0, 1.0)


def draw_carousel2():
    """Welcome banner for the family page: cream wall, greeting, food on a table."""
    w, h = 1600, 900
    L = Layer(w, h, 3)
    wall(L, w, h, "#FFF7EA", "#FBE7C8", "#F0CD9A", ACCENT, 0.07, cx=w * 0.3, cy=h * 0.4)
    papel_picado(L, -30, w + 30, 18, 50, 104, 128, seed=5)
    table(L, w, 660, h, WOOD_DARK, 0.18)
    title(L, 110, 380, ["¡Bienvenido!"], 118, lin((0, 290), (0, 380), RED, DARK_RED), 0.12)
    title(L, 116, 462, ["¿Qué se te antoja hoy?"], 50, "#5A2A0A", 0, 600)
    title(L, 116, 530, ["Elige, personaliza y disfruta."], 36, "#8A5A2E", 0, 500)
    L.paint(L.blur(L.ellipse(1460, 704, 70, 12), 5), "#3A1A00", 0.35)
    glass(L, 1460, 700, 230, 130)
    food_spread(L, 1010, 670, 0.74, seed=3)
    return L.result()


def draw_sombra():
    """The soft shadow under the touch prompt, as a nine-patch for a BorderImage: black at 40 %
    over a rounded rectangle of radius 13 (the prompt's box grown by 3 on every side), fading to
    nothing over the 5 pixels outside it. The corners are 18 pixels (radius plus fade) and the
    middle row and column stretch."""
    import numpy as np
    from PIL import Image

    radius, fade = 13.0, 5.0
    corner = int(radius + fade)
    size = 2 * corner + 4
    c = np.arange(size) + 0.5
    x, y = np.meshgrid(c, c)
    # Signed distance to the rounded rectangle whose outer edge lies `fade` inside the picture.
    lo, hi = fade + radius, size - fade - radius
    qx = np.maximum(np.maximum(lo - x, x - hi), 0.0)
    qy = np.maximum(np.maximum(lo - y, y - hi), 0.0)
    d = np.hypot(qx, qy) - radius
    t = np.clip(1.0 - d / fade, 0.0, 1.0)
    s = t * t * (3.0 - 2.0 * t)  # smoothstep
    alpha = np.round(255.0 * 0.4 * s * s).astype(np.uint8)
    rgba = np.zeros((size, size, 4), np.uint8)
    rgba[..., 3] = alpha
    return Image.fromarray(rgba, "RGBA")


# ------------------------------------------------------------------------------------------------

DEMO = os.path.join(REPO, "assets", "demo", "anuncios")


def draw_anuncio_martes():
    """Demo advertisement: a taco Tuesday offer on the red wall, food on the table."""
    w, h = 1920, 880
    L = Layer(w, h, 3)
    wall(L, w, h, "#E0501E", "#C51414", "#7A0A06", "#FFFFFF", 0.05, cx=w * 0.3)
    papel_picado(L, -30, w + 30, 22, 60, 120, 150, seed=9)
    table(L, w, 650, h)
    food_spread(L, 1380, 660, 1.0, seed=4)
    title(L, 170, 330, ["Martes de tacos"], 120, "#FFFFFF")
    title(L, 170, 470, ["2 × 1 en Tacos al Pastor"], 76, "#FFD36B")
    title(L, 176, 550, ["Todo el día, en todas las salsas"], 38, "#FFE9C8", 0.3, 500)
    sticker(L, 1710, 320, 118, ["Sólo", "martes"], 12)
    return L.result()


def draw_anuncio_aguas():
    """Demo advertisement: fresh drinks on a cream wall."""
    w, h = 1920, 880
    L = Layer(w, h, 3)
    wall(L, w, h, "#FFF7EA", "#FBE7C8", "#F0CD9A", ACCENT, 0.07, cx=w * 0.7, cy=h * 0.4)
    papel_picado(L, -30, w + 30, 18, 50, 104, 128, seed=7)
    table(L, w, 660, h, WOOD_DARK, 0.18)
    title(L, 140, 360, ["Aguas frescas"], 124, lin((0, 260), (0, 360), RED, DARK_RED), 0.12)
    title(L, 146, 450, ["Limonada, jamaica y horchata"], 52, "#5A2A0A", 0, 600)
    title(L, 146, 520, ["Hechas cada mañana"], 38, "#8A5A2E", 0, 500)
    for i, (cx, drink) in enumerate(((1280, ("#C9E86A", "#7FB23A")),
                                     (1480, ("#D6305A", "#8E0E2E")),
                                     (1680, ("#F6EEDC", "#D9C7A2")))):
        L.paint(L.blur(L.ellipse(cx, 704, 70, 12), 5), "#3A1A00", 0.35)
        glass(L, cx, 700, 250 - 20 * (i % 2), 130, drink)
    return L.result()


def draw_anuncio_salsas():
    """Demo advertisement: choose your sauces, bowls and chilies on a green-tinted wall."""
    w, h = 1920, 880
    L = Layer(w, h, 3)
    wall(L, w, h, "#3E9A35", "#2B7A28", "#13451A", "#FFFFFF", 0.05, cx=w * 0.65)
    papel_picado(L, -30, w + 30, 22, 60, 120, 150, seed=11)
    table(L, w, 650, h)
    for cx, kind, angle in ((1150, "verde", -4), (1450, "roja", 3), (1750, "guacamole", -2)):
        L.place(salsa_bowl(L.ss, kind), cx, 610, angle, 1.0, shadow=SOFT)
    L.place(chili(L.ss, "red"), 1300, 760, -12, 0.8, shadow=SOFT)
    L.place(chili(L.ss, "green"), 1620, 770, 8, 0.8, shadow=SOFT)
    title(L, 150, 330, ["Arma tu orden"], 120, "#FFFFFF")
    title(L, 150, 450, ["a tu gusto"], 96, "#FFD36B")
    title(L, 156, 530, ["Elige salsas y extras en la pantalla"], 40, "#E8F6D8", 0.3, 500)
    return L.result()


def build(names):
    jobs = {
        "tembrio": lambda: save_png(draw_tembrio(), os.path.join(OUT, "tembrio.png")),
        "quintor": lambda: save_png(draw_quintor(), os.path.join(OUT, "quintor.png")),
        "toque": draw_toque,
        "carousel1": lambda: save_jpg(draw_carousel1(), os.path.join(OUT, "carousel", "1.jpg")),
        "carousel2": lambda: save_jpg(draw_carousel2(), os.path.join(OUT, "carousel", "2.jpg")),
        "agregar": lambda: save_png(draw_agregar(), os.path.join(OUT, "agregar.png")),
        "enviar": lambda: save_png(draw_enviar(), os.path.join(OUT, "enviar.png")),
        "comida": lambda: save_png(draw_comida(), os.path.join(OUT, "comida.png")),
        "scroll": draw_scroll,
        "sombra": lambda: save_png(draw_sombra(), os.path.join(OUT, "sombra_toque.png")),
        "anuncios": lambda: [save_jpg(draw(), os.path.join(DEMO, name)) for name, draw in (
            ("1-martes-de-tacos.jpg", draw_anuncio_martes),
            ("2-aguas-frescas.jpg", draw_anuncio_aguas),
            ("3-arma-tu-orden.jpg", draw_anuncio_salsas))],
    }
    for n in names or jobs:
        print("drawing", n, flush=True)
        jobs[n]()


if __name__ == "__main__":
    build(sys.argv[1:])
