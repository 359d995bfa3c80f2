"""Pixel comparison of two screenshots of the same size (Debian's python3-pil and numpy)."""
import numpy
from PIL import Image

# A channel that differs by more than this counts the pixel as different: anti-aliasing and
# text hinting stay below it, a missing or moved element does not.
THRESHOLD = 48


def compare(path_a, path_b):
    """(mean absolute difference per channel of 255, share of pixels that differ)."""
    a = numpy.asarray(Image.open(path_a).convert("RGB"), dtype=numpy.int16)
    b = numpy.asarray(Image.open(path_b).convert("RGB"), dtype=numpy.int16)
    if a.shape != b.shape:
        raise ValueError("sizes differ: %s and %s" % (a.shape[1::-1], b.shape[1::-1]))
    diff = numpy.abs(a - b)
    return float(diff.mean()), float((diff.max(axis=2) > THRESHOLD).mean())
