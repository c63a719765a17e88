#pragma once
// Outlined text as one picture: the glyphs' own alpha, grown by the outline's width, painted
// under them, so an outlined label is drawn with one copy instead of nine.

#include "engine/render/Graphics.h"

struct SDL_Surface;

// Paints the white text on `canvas` (ARGB, alpha as drawn) in `text` over an outline `ring`
// pixels wide in `outline`, in place.
void BakeOutline(SDL_Surface* canvas, int ring, Color text, Color outline);
