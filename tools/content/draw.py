"""Small drawing kit for the generated art: supersampled masks, fills, gradients, shadows, text.

Coordinates are in output pixels; every shape is drawn SS times larger and averaged down
(with premultiplied alpha, so edges never get dark fringes).
"""
import os

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4

FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/lohit-devanagari",
             "/usr/share/fonts/truetype/droid", "/usr/share/fonts-droid-fallback/truetype"]


def font_path(name):
    """Finds a font file by name in the Debian font folders; fails loudly when it is missing."""
    for d in FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.exists(p):
            return p
    raise FileNotFoundError(f"font {name} not found (install the packages of tools/setup-deps.sh)")


def mix(a, b, t):
    """Linear blend of two RGBA tuples."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def shade(c, f):
    """Darkens (f < 1) or lightens towards white (f > 1) an RGBA colour, alpha kept."""
    if f <= 1:
        return (int(c[0] * f), int(c[1] * f), int(c[2] * f), c[3])
    t = f - 1
    return mix(c, (255, 255, 255, c[3]), t)


class Art:
    """One picture being drawn; `done()` returns the averaged-down RGBA image."""

    def __init__(self, w, h=None, ss=SS):
        h = w if h is None else h
        self.w, self.h, self.ss = w, h, ss
        self.size = (w * ss, h * ss)
        self.img = Image.new("RGBA", self.size, (0, 0, 0, 0))

    # ---- masks -------------------------------------------------------------------------
    def s(self, v):
        return v * self.ss

    def _box(self, box):
        return [self.s(v) for v in box]

    def blank(self):
        return Image.new("L", self.size, 0)

    def rrect(self, box, r):
        m = self.blank()
        ImageDraw.Draw(m).rounded_rectangle(self._box(box), radius=self.s(r), fill=255)
        return m

    def ellipse(self, box):
        m = self.blank()
        ImageDraw.Draw(m).ellipse(self._box(box), fill=255)
        return m

    def circle(self, cx, cy, r):
        return self.ellipse((cx - r, cy - r, cx + r, cy + r))

    def radial_mask(self, cx, cy, r, power=1.0):
        """A soft disc: full at the centre, fading to nothing at radius r."""
        yy, xx = np.mgrid[0:self.size[1], 0:self.size[0]].astype(np.float32) / self.ss
        t = (1 - np.hypot(xx - cx, yy - cy) / r).clip(0, 1) ** power
        return Image.fromarray((t * 255).astype(np.uint8), "L")

    def polygon(self, pts):
        m = self.blank()
        ImageDraw.Draw(m).polygon([(self.s(x), self.s(y)) for x, y in pts], fill=255)
        return m

    def line(self, pts, width, round_caps=True):
        m = self.blank()
        d = ImageDraw.Draw(m)
        sp = [(self.s(x), self.s(y)) for x, y in pts]
        d.line(sp, fill=255, width=int(self.s(width)), joint="curve")
        if round_caps:
            r = self.s(width) / 2
            for x, y in (sp[0], sp[-1]):
                d.ellipse((x - r, y - r, x + r, y + r), fill=255)
        return m

    def arc(self, box, start, end, width):
        m = self.blank()
        ImageDraw.Draw(m).arc(self._box(box), start, end, fill=255, width=int(self.s(width)))
        return m

    def pieslice(self, box, start, end):
        m = self.blank()
        ImageDraw.Draw(m).pieslice(self._box(box), start, end, fill=255)
        return m

    def text(self, text, font, box, stroke=0, anchor_box=None, font_index=0, keep_aspect=True):
        """Mask of `text` scaled so its ink fits `box` (centred); `stroke` thickens the glyphs
        (in output pixels). With `anchor_box` the ink box of that text sets the scale instead,
        so several labels share one size."""
        ref = anchor_box or text
        size = 400
        f = ImageFont.truetype(font_path(font), size, index=font_index)

        def render(t):
            pad = size // 2 + int(stroke * size / 60)
            probe = f.getbbox(t, stroke_width=0)
            tw, th = probe[2] - probe[0] + 2 * pad, probe[3] - probe[1] + 2 * pad
            m = Image.new("L", (tw, th), 0)
            ImageDraw.Draw(m).text((pad - probe[0], pad - probe[1]), t, font=f, fill=255,
                                   stroke_width=int(stroke * size / 60), stroke_fill=255)
            bb = m.getbbox()
            return m.crop(bb)

        glyph = render(text)
        refm = glyph if ref == text else render(ref)
        bw, bh = self.s(box[2] - box[0]), self.s(box[3] - box[1])
        if keep_aspect:
            k = min(bw / refm.width, bh / refm.height)
            gw, gh = max(1, int(glyph.width * k)), max(1, int(glyph.height * k))
        else:
            gw, gh = int(bw), int(bh)
        glyph = glyph.resize((gw, gh), Image.LANCZOS)
        m = self.blank()
        cx, cy = self.s((box[0] + box[2]) / 2), self.s((box[1] + box[3]) / 2)
        m.paste(glyph, (int(cx - gw / 2), int(cy - gh / 2)))
        return m

    # ---- mask algebra ------------------------------------------------------------------
    @staticmethod
    def union(*ms):
        out = ms[0]
        for m in ms[1:]:
            out = ImageChops.lighter(out, m)
        return out

    @staticmethod
    def minus(a, b):
        return ImageChops.subtract(a, b)

    @staticmethod
    def inter(a, b):
        return ImageChops.multiply(a, b)

    def grow(self, m, px):
        """Dilates (px > 0) or erodes (px < 0) a mask by about px output pixels."""
        k = int(self.s(abs(px))) * 2 + 1
        if k < 3:
            return m
        blurred = m.filter(ImageFilter.GaussianBlur(k / 4))
        lut = [255 if v > (40 if px > 0 else 215) else 0 for v in range(256)]
        hard = blurred.point(lut)
        return hard.filter(ImageFilter.GaussianBlur(self.ss / 2))

    def shift(self, m, dx, dy):
        return ImageChops.offset(m, int(self.s(dx)), int(self.s(dy)))

    def rotate(self, m, deg, centre):
        c = (self.s(centre[0]), self.s(centre[1]))
        return m.rotate(deg, resample=Image.BICUBIC, center=c)

    # ---- painting ----------------------------------------------------------------------
    def _layer(self, rgb_array, mask, alpha=255):
        a = np.asarray(mask, dtype=np.float32) * (alpha / 255.0)
        arr = np.dstack([rgb_array.astype(np.float32), a]).clip(0, 255).astype(np.uint8)
        self.img = Image.alpha_composite(self.img, Image.fromarray(arr, "RGBA"))

    def fill(self, mask, colour):
        rgb = np.empty((self.size[1], self.size[0], 3), np.float32)
        rgb[:] = colour[:3]
        self._layer(rgb, mask, colour[3] if len(colour) > 3 else 255)

    def vgrad(self, mask, top, bottom, y0=0, y1=None, alpha=255):
        """Vertical gradient from `top` at y0 to `bottom` at y1 (output pixels)."""
        y1 = self.h if y1 is None else y1
        ys = np.arange(self.size[1], dtype=np.float32) / self.ss
        t = ((ys - y0) / max(1e-6, y1 - y0)).clip(0, 1)[:, None, None]
        col = np.array(top[:3], np.float32) * (1 - t) + np.array(bottom[:3], np.float32) * t
        rgb = np.broadcast_to(col, (self.size[1], self.size[0], 3))
        self._layer(rgb, mask, alpha)

    def rgrad(self, mask, centre, radius, inner, outer, alpha=255):
        """Radial gradient from `inner` at the centre to `outer` at `radius`."""
        yy, xx = np.mgrid[0:self.size[1], 0:self.size[0]].astype(np.float32) / self.ss
        t = (np.hypot(xx - centre[0], yy - centre[1]) / radius).clip(0, 1)[..., None]
        rgb = np.array(inner[:3], np.float32) * (1 - t) + np.array(outer[:3], np.float32) * t
        self._layer(rgb, mask, alpha)

    def shadow(self, mask, dx=0, dy=4, blur=6, colour=(0, 0, 0, 110)):
        m = self.shift(mask, dx, dy).filter(ImageFilter.GaussianBlur(self.s(blur)))
        self.fill(m, colour)

    def paste(self, img, box):
        """Pastes a finished RGBA image (any size) scaled into `box` (output pixels)."""
        w, h = int(self.s(box[2] - box[0])), int(self.s(box[3] - box[1]))
        layer = Image.new("RGBA", self.size, (0, 0, 0, 0))
        layer.paste(img.resize((w, h), Image.LANCZOS), (int(self.s(box[0])), int(self.s(box[1]))))
        self.img = Image.alpha_composite(self.img, layer)

    def done(self):
        return downsample(self.img, self.ss)


def downsample(img, f):
    """Box-filters an RGBA image by an integer factor with premultiplied alpha."""
    a = np.asarray(img, dtype=np.float64)
    h, w = a.shape[0] // f, a.shape[1] // f
    a = a[:h * f, :w * f]
    alpha = a[..., 3:4] / 255.0
    pre = np.concatenate([a[..., :3] * alpha, alpha], axis=2)
    pre = pre.reshape(h, f, w, f, 4).mean(axis=(1, 3))
    out_a = pre[..., 3:4]
    rgb = np.where(out_a > 1e-6, pre[..., :3] / np.maximum(out_a, 1e-6), 0)
    out = np.concatenate([rgb, out_a * 255.0], axis=2)
    return Image.fromarray(out.round().clip(0, 255).astype(np.uint8), "RGBA")


def rotate_image(img, deg):
    """Rotates a finished RGBA image about its centre, keeping its size."""
    return img.rotate(deg, resample=Image.BICUBIC, expand=False)


def save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)
