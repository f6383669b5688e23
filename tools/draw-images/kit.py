"""Small vector-style drawing kit on top of Pillow, used by draw_images.py.

Every picture is drawn on a `Layer` at SS times its final size and scaled down at the end, which
gives smooth edges. All coordinates handed to the kit are in final pixels (floats are fine).
Shapes are 8-bit masks; a mask is painted with a flat colour or a linear/radial gradient.

Needs Debian's python3-pil and python3-numpy (`apt-get install python3-pil python3-numpy`).
"""

import math
import os

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
FONTS = os.path.join(REPO, "assets", "fonts")


def rgba(c, a=None):
    """'#RRGGBB' / '#RRGGBBAA' / tuple -> (r, g, b, a)."""
    if isinstance(c, str):
        c = c.lstrip("#")
        t = tuple(int(c[i:i + 2], 16) for i in range(0, len(c), 2))
        if len(t) == 3:
            t = t + (255,)
    else:
        t = tuple(c) if len(c) == 4 else tuple(c) + (255,)
    if a is not None:
        t = t[:3] + (int(round(a * 255)) if isinstance(a, float) else a,)
    return t


def mix(c1, c2, t):
    a, b = rgba(c1), rgba(c2)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def font(weight, size):
    names = {
        400: "Poppins_400Regular.ttf",
        500: "Poppins_500Medium.ttf",
        600: "Poppins_600SemiBold.ttf",
        700: "Poppins_700Bold.ttf",
    }
    return ImageFont.truetype(os.path.join(FONTS, names[weight]), int(round(size)))


def bezier(p0, p1, p2, p3, n=24):
    """Points of a cubic Bezier from p0 to p3 (p0 excluded)."""
    out = []
    for i in range(1, n + 1):
        t = i / n
        u = 1 - t
        x = u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0]
        y = u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]
        out.append((x, y))
    return out


def path(start, *segs):
    """Closed outline from a start point and segments: (x, y) for a line, or a triple of points
    (c1, c2, end) for a cubic curve."""
    pts = [start]
    for s in segs:
        if len(s) == 3 and isinstance(s[0], (tuple, list)):
            pts += bezier(pts[-1], s[0], s[1], s[2])
        else:
            pts.append(tuple(s))
    return pts


def rotate_pts(pts, angle_deg, cx=0.0, cy=0.0):
    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def arc_pts(cx, cy, rx, ry, a0, a1, n=48):
    """Points along an elliptical arc, angles in degrees (0 = right, 90 = down)."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


class Layer:
    """An RGBA surface drawn SS times larger than its output."""

    def __init__(self, w, h, ss=4, bg=(0, 0, 0, 0)):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new("RGBA", (int(round(w * ss)), int(round(h * ss))), rgba(bg))

    # ---- masks -------------------------------------------------------------------------------
    def blank(self):
        return Image.new("L", self.img.size, 0)

    def _d(self, m):
        return ImageDraw.Draw(m)

    def ellipse(self, cx, cy, rx, ry=None, m=None):
        ry = rx if ry is None else ry
        m = m or self.blank()
        s = self.ss
        self._d(m).ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s], fill=255)
        return m

    def rrect(self, x0, y0, x1, y1, r, m=None):
        m = m or self.blank()
        s = self.ss
        self._d(m).rounded_rectangle([x0 * s, y0 * s, x1 * s, y1 * s], radius=r * s, fill=255)
        return m

    def poly(self, pts, m=None):
        m = m or self.blank()
        s = self.ss
        self._d(m).polygon([(x * s, y * s) for x, y in pts], fill=255)
        return m

    def stroke(self, pts, width, closed=False, m=None, caps=True):
        """Polyline with round joins and caps."""
        m = m or self.blank()
        s = self.ss
        d = self._d(m)
        q = [(x * s, y * s) for x, y in pts]
        if closed:
            q = q + [q[0]]
        d.line(q, fill=255, width=max(1, int(round(width * s))), joint="curve")
        if caps:
            r = width * s / 2
            ends = q if closed else [q[0], q[-1]]
            for x, y in ends:
                d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return m

    def text_mask(self, text, fnt_weight, size, x, y, anchor="la", m=None, spacing=0):
        """Text in Poppins; (x, y) with Pillow's anchor codes (e.g. 'mm', 'ls', 'la')."""
        m = m or self.blank()
        f = font(fnt_weight, size * self.ss)
        if spacing:
            # letter-spaced: place glyph by glyph
            total = sum(f.getlength(ch) for ch in text) + spacing * self.ss * (len(text) - 1)
            if anchor[0] == "m":
                cx = x * self.ss - total / 2
            elif anchor[0] == "r":
                cx = x * self.ss - total
            else:
                cx = x * self.ss
            for ch in text:
                self._d(m).text((cx, y * self.ss), ch, font=f, fill=255, anchor="l" + anchor[1])
                cx += f.getlength(ch) + spacing * self.ss
        else:
            self._d(m).text((x * self.ss, y * self.ss), text, font=f, fill=255, anchor=anchor)
        return m

    def text_width(self, text, weight, size):
        return font(weight, size * self.ss).getlength(text) / self.ss

    # ---- mask operations -----------------------------------------------------------------------
    @staticmethod
    def union(*ms):
        out = ms[0]
        for m in ms[1:]:
            out = ImageChops.lighter(out, m)
        return out

    @staticmethod
    def inter(a, b):
        return ImageChops.multiply(a, b)

    @staticmethod
    def minus(a, b):
        return ImageChops.subtract(a, b)

    def grow(self, m, px):
        """Dilate (px > 0) or erode (px < 0) a mask by about px output pixels."""
        r = abs(px) * self.ss
        if r < 0.5:
            return m
        sigma = r / 1.5
        b = np.asarray(m.filter(ImageFilter.GaussianBlur(sigma)), np.float32)
        thr = 17.0 if px > 0 else 238.0  # value of a blurred straight edge at distance r
        out = np.clip((b - thr) * (255.0 / 20.0) + 128.0, 0, 255)
        return Image.fromarray(out.astype(np.uint8), "L")

    def outline(self, m, px):
        """A band of width px just outside the mask."""
        return self.minus(self.grow(m, px), m)

    def shift(self, m, dx, dy):
        return ImageChops.offset(m, int(round(dx * self.ss)), int(round(dy * self.ss)))

    def blur(self, m, px):
        return m.filter(ImageFilter.GaussianBlur(px * self.ss))

    def scale_mask(self, m, a):
        return m.point(lambda v: int(v * a))

    # ---- painting ------------------------------------------------------------------------------
    def _paint_array(self, fill, x0, y0, x1, y1):
        h, w = y1 - y0, x1 - x0
        if isinstance(fill, tuple) and fill and isinstance(fill[0], str) and fill[0] in ("linear", "radial"):
            kind = fill[0]
            s = self.ss
            ys, xs = np.mgrid[y0:y1, x0:x1].astype(np.float32)
            xs = (xs + 0.5) / s
            ys = (ys + 0.5) / s
            if kind == "linear":
                (ax, ay), (bx, by), stops = fill[1], fill[2], fill[3]
                dx, dy = bx - ax, by - ay
                t = ((xs - ax) * dx + (ys - ay) * dy) / max(1e-6, dx * dx + dy * dy)
            else:
                (cx, cy), r, stops = fill[1], fill[2], fill[3]
                ry = fill[4] if len(fill) > 4 else r
                t = np.sqrt(((xs - cx) / r) ** 2 + ((ys - cy) / ry) ** 2)
            t = np.clip(t, 0, 1)
            pos = [p for p, _ in stops]
            cols = [rgba(c) for _, c in stops]
            arr = np.zeros((h, w, 4), np.float32)
            for ch in range(4):
                arr[..., ch] = np.interp(t, pos, [c[ch] for c in cols])
            return arr
        c = rgba(fill)
        arr = np.empty((h, w, 4), np.float32)
        arr[...] = c
        return arr

    def paint(self, m, fill, opacity=1.0):
        bbox = m.getbbox()
        if not bbox:
            return
        x0, y0, x1, y1 = bbox
        arr = self._paint_array(fill, x0, y0, x1, y1)
        ma = np.asarray(m.crop(bbox), np.float32) / 255.0
        arr[..., 3] *= ma * opacity
        src = Image.fromarray(np.clip(arr + 0.5, 0, 255).astype(np.uint8), "RGBA")
        region = self.img.crop(bbox)
        self.img.paste(Image.alpha_composite(region, src), bbox[:2])

    def shadow(self, m, dx=0, dy=4, blur=6, color="#000000", opacity=0.3):
        sm = self.blur(self.shift(m, dx, dy), blur)
        self.paint(sm, color, opacity)

    def shape(self, m, fill, shadow=None, edge=None, edge_w=0):
        """Paint a mask with an optional drop shadow (dict for shadow()) and outline colour."""
        if shadow:
            self.shadow(m, **shadow)
        if edge:
            self.paint(self.grow(m, edge_w), edge)
        self.paint(m, fill)

    # ---- sprites -------------------------------------------------------------------------------
    def place(self, sprite, cx, cy, angle=0.0, scale=1.0, shadow=None, anchor=None):
        """Composite another Layer (same SS) with its centre (or anchor, in sprite pixels) at
        (cx, cy), rotated clockwise by angle degrees and scaled."""
        im = sprite.img
        ax, ay = anchor if anchor else (sprite.w / 2, sprite.h / 2)
        if scale != 1.0:
            im = im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))), Image.LANCZOS)
            ax, ay = ax * scale, ay * scale
        if angle:
            w0, h0 = im.size
            im = im.rotate(-angle, resample=Image.BICUBIC, expand=True)
            # where the anchor went after rotating around the image centre
            vx, vy = ax * self.ss - w0 / 2, ay * self.ss - h0 / 2
            a = math.radians(angle)
            rx = vx * math.cos(a) - vy * math.sin(a)
            ry = vx * math.sin(a) + vy * math.cos(a)
            px, py = im.width / 2 + rx, im.height / 2 + ry
        else:
            px, py = ax * self.ss, ay * self.ss
        ox, oy = int(round(cx * self.ss - px)), int(round(cy * self.ss - py))
        if shadow:
            full = self.blank()
            full.paste(im.getchannel("A"), (ox, oy))
            self.shadow(full, **shadow)
        tmp = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        tmp.paste(im, (ox, oy))
        self.img = Image.alpha_composite(self.img, tmp)

    def alpha_mask(self):
        return self.img.getchannel("A")

    def clip_to(self, m):
        """Keep only what lies inside mask m."""
        a = ImageChops.multiply(self.img.getchannel("A"), m)
        self.img.putalpha(a)

    # ---- output --------------------------------------------------------------------------------
    def result(self):
        return self.img.resize((int(self.w), int(self.h)), Image.LANCZOS)


def save_png(img, path_):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    img.save(path_, optimize=True)


def save_jpg(img, path_, quality=85):
    # Baseline, not progressive: a progressive picture is decoded through a buffer of the whole
    # picture's coefficients (5 MB for a 1920x880 banner) that a baseline one does without.
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    img.convert("RGB").save(path_, quality=quality, optimize=True, progressive=False, subsampling="4:2:0")


def save_gif(frames, path_, matte, durations, alpha_cut=90):
    """Animated GIF from RGBA frames. GIF knows only on/off transparency, so semi-transparent
    edge pixels are blended over the matte colour (the colour the picture is shown on) and
    nearly transparent ones become transparent. One palette for all frames; loops forever."""
    matte = rgba(matte)
    opaque, alphas = [], []
    for f in frames:
        bg = Image.new("RGBA", f.size, matte)
        opaque.append(Image.alpha_composite(bg, f).convert("RGB"))
        alphas.append(np.asarray(f.getchannel("A")))
    strip = Image.new("RGB", (frames[0].width * len(frames), frames[0].height))
    for i, o in enumerate(opaque):
        strip.paste(o, (i * frames[0].width, 0))
    pal_img = strip.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    palette = pal_img.getpalette()[:255 * 3]
    palette += [0] * (255 * 3 - len(palette))
    palette += list(matte[:3])
    out = []
    for o, a in zip(opaque, alphas):
        q = o.quantize(palette=pal_img, dither=Image.Dither.NONE)
        idx = np.asarray(q).copy()
        idx[a < alpha_cut] = 255
        p = Image.fromarray(idx.astype(np.uint8), "P")
        p.putpalette(palette)
        p.info["transparency"] = 255
        out.append(p)
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    out[0].save(path_, save_all=True, append_images=out[1:], loop=0, duration=durations,
                transparency=255, disposal=2, optimize=False)
