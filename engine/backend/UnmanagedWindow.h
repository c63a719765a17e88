#pragma once
// A window's place on an X server without a window manager, where nobody carries out what SDL
// asks of one (full screen, leaving it). Kept apart: the X headers' names clash with the
// engine's.

struct SDL_Window;

// Moves and resizes an X11 window to the given place when it is not already there; true when it
// had to be moved. Does nothing (false) on other video drivers and in the browser.
bool PlaceUnmanagedWindow(SDL_Window* window, int x, int y, int width, int height);
