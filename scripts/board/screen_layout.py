"""Where things are on VimbroGUI's 800 x 480 screen, taken from its picture
under Xvfb (docs/screenshot.png). The window is fixed in size, so these hold on
every display that draws it as designed; the board test taps and reads here.
"""

WIDTH, HEIGHT = 800, 480

# Centres of what an engineer taps.
TAP = {
    "refresh": (158, 250),
    "selector": (108, 307),
    "connect": (78, 422),
    "automatic reading": (502, 422),
}

# The selector's open list (Fusion) puts its current entry over the selector
# and the others above and below it, this far apart.
PORT_ENTRY_STEP = 26
# Just above and just below the selector: the open list covers one of them
# at least, whichever its current entry.
ABOVE_SELECTOR = (40, 268, 90, 290)
BELOW_SELECTOR = (40, 324, 90, 345)

# Bare background in the corners: linuxfb starts a pointer top left, and the
# taps leave it bottom right. A touch machine shows none.
POINTER_CORNERS = ((0, 0, 10, 12), (786, 466, 800, 480))

# Insides (x0, y0, x1, y1, end exclusive) whose content depends on the
# machine and the moment rather than on the layout: the port list, the
# traffic console (with its scroll bar) and the port selector's text.
PORT_LIST = (35, 64, 282, 230)
CONSOLE = (291, 64, 714, 230)
SELECTOR_TEXT = (35, 294, 164, 320)
CONTENT = (PORT_LIST, CONSOLE, SELECTOR_TEXT)
# The console's text, left of its scroll bar.
CONSOLE_TEXT = (291, 64, 700, 230)

# The window's own colours (the style sheets' grey and lightgrey, shaded a
# little by the style): a picture mostly of these is the runner's.
GREY = (128, 128, 128)
LIGHTGREY = (211, 211, 211)
