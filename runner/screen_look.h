// The screen's style and font, the same on every display. The benchmarks'
// references use them too, so that they draw the way the runner does.
#ifndef SCREEN_LOOK_H
#define SCREEN_LOOK_H

// The board's linuxfb has no desktop theme and sizes point fonts from the
// panel's reported size: the style is fixed and the font is set in pixels.
// Call it once the application object exists, before any widget is made.
void screenLook_apply();

#endif // SCREEN_LOOK_H
