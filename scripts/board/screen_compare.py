#!/usr/bin/env python3
"""Compares two pictures of VimbroGUI's screen by layout, not by pixels: the
edges of the widgets (frames, buttons, labels) must lie within a few pixels
of each other, outside the insides whose content depends on the machine and
the moment; and the traffic console must show as many text rows, at the same
pitch, in both.

    screen_compare.py <picture> <reference>     exit 0 when they match

Pictures are read through ImageMagick, so any format it knows will do.
"""
import subprocess
import sys

from screen_layout import CONSOLE_TEXT, CONTENT, GREY, HEIGHT, LIGHTGREY, PORT_LIST, WIDTH

# A step in brightness larger than this is an edge.
EDGE_STEP = 40
# How far an edge may move and still match.
SHIFT = 3
# Share of one picture's edges the other may lack: the mouse pointer and
# the status texts of the moment.
UNMATCHED = 0.04


class Picture:
    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            ppm = f.read()
        # QEMU's screendumps are read as they are; anything else is converted.
        if not ppm.startswith(b"P6"):
            ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                                 capture_output=True).stdout
        fields = ppm.split(maxsplit=4)
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"{path}: not an 8-bit picture")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.rgb = fields[4]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def region(self, box):
        """The pixels of box (x0, y0, x1, y1), row after row."""
        x0, y0, x1, y1 = box
        return b"".join(self.rgb[3 * (y * self.width + x0):3 * (y * self.width + x1)]
                        for y in range(y0, y1))

    def brightness(self):
        rgb = self.rgb
        return [(rgb[i] * 299 + rgb[i + 1] * 587 + rgb[i + 2] * 114) // 1000
                for i in range(0, len(rgb), 3)]


def share_of(picture, colour, spread=8, every=7):
    """Share of the picture's pixels within spread of this colour, from every
    so many pixels (cheap enough to poll a booting board's display)."""
    r0, g0, b0 = colour
    rgb = picture.rgb
    samples = range(0, len(rgb), 3 * every)
    hits = sum(1 for i in samples
               if abs(rgb[i] - r0) <= spread and abs(rgb[i + 1] - g0) <= spread
               and abs(rgb[i + 2] - b0) <= spread)
    return hits / len(samples)


def is_runner(picture):
    """Whether the display shows the runner's window (its two greys), not the
    boot console or nothing."""
    return share_of(picture, LIGHTGREY) > 0.4 and share_of(picture, GREY) > 0.03


def edge_rows(picture):
    """Per row, a bit mask of the pixels where the brightness steps, with the
    content insides left out."""
    w, h = picture.width, picture.height
    lum = picture.brightness()
    rows = []
    for y in range(h):
        mask = 0
        line = lum[y * w:(y + 1) * w]
        below = lum[(y + 1) * w:(y + 2) * w] if y + 1 < h else line
        for x in range(w - 1):
            v = line[x]
            if abs(line[x + 1] - v) > EDGE_STEP or abs(below[x] - v) > EDGE_STEP:
                mask |= 1 << x
        rows.append(mask)
    for x0, y0, x1, y1 in CONTENT:
        keep = ~(((1 << (x1 - x0)) - 1) << x0)
        for y in range(y0, y1):
            rows[y] &= keep
    return rows


def widened(rows):
    """The masks grown by SHIFT pixels in every direction."""
    across = []
    for mask in rows:
        grown = mask
        for s in range(1, SHIFT + 1):
            grown |= (mask << s) | (mask >> s)
        across.append(grown)
    out = []
    for y in range(len(across)):
        grown = 0
        for yy in range(max(0, y - SHIFT), min(len(across), y + SHIFT + 1)):
            grown |= across[yy]
        out.append(grown)
    return out


def unmatched_share(rows, other):
    """Share of the edges in rows with no edge of other nearby."""
    near = widened(other)
    total = sum(m.bit_count() for m in rows)
    missing = sum((m & ~n).bit_count() for m, n in zip(rows, near))
    return missing / max(total, 1)


def text_rows(picture, region):
    """Bands (top, bottom) of the rows holding text in region: a text row is a
    run of lines with pixels far darker or more coloured than the background."""
    x0, y0, x1, y1 = region
    bands, top = [], None
    for y in range(y0, y1):
        inked = False
        for x in range(x0, x1):
            r, g, b = picture.pixel(x, y)
            if max(r, g, b) - min(r, g, b) > 80 or max(r, g, b) < 100:
                inked = True
                break
        if inked and top is None:
            top = y
        elif not inked and top is not None:
            bands.append((top, y))
            top = None
    if top is not None:
        bands.append((top, y1))
    return bands


def pitch(bands):
    """The distance from one text row to the next, the most common one."""
    steps = [b[0] - a[0] for a, b in zip(bands, bands[1:])]
    return max(set(steps), key=steps.count) if steps else 0


def differences(path, reference):
    """What differs in layout between the picture and the reference; empty
    when they match."""
    pic, ref = Picture(path), Picture(reference)
    if {(pic.width, pic.height), (ref.width, ref.height)} != {(WIDTH, HEIGHT)}:
        return [f"sizes {pic.width}x{pic.height} and {ref.width}x{ref.height}, "
                f"expected {WIDTH}x{HEIGHT}"]
    found = []
    if not is_runner(pic):
        found.append("the picture does not show the runner's window")
    pe, re_ = edge_rows(pic), edge_rows(ref)
    for name, share in (("the reference's edges missing in the picture", unmatched_share(re_, pe)),
                        ("the picture's edges missing in the reference", unmatched_share(pe, re_))):
        if share > UNMATCHED:
            found.append(f"{name}: {100 * share:.1f} % (at most {100 * UNMATCHED:.0f} %)")
    for name, region in (("console", CONSOLE_TEXT), ("port list", PORT_LIST)):
        pb, rb = text_rows(pic, region), text_rows(ref, region)
        if abs(pitch(pb) - pitch(rb)) > 1:
            found.append(f"{name}: text rows {pitch(pb)} px apart, {pitch(rb)} px in the reference")
    pb, rb = text_rows(pic, CONSOLE_TEXT), text_rows(ref, CONSOLE_TEXT)
    if len(pb) != len(rb):
        found.append(f"console: {len(pb)} text rows shown, {len(rb)} in the reference")
    return found


def main():
    found = differences(sys.argv[1], sys.argv[2])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
