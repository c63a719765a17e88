/*
 * Resizes a window by talking to the X server directly over SDL's own display connection, once the
 * server's reported size differs from the wanted one.
 */
#include "engine/backend/UnmanagedWindow.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

bool PlaceUnmanagedWindow(SDL_Window* window, int x, int y, int width, int height) {
#ifdef __EMSCRIPTEN__
    (void)window, (void)x, (void)y, (void)width, (void)height;
    return false;
#else
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version, so it must be set first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    XWindowAttributes now;
    if (!XGetWindowAttributes(display, info.info.x11.window, &now)) return false;
    if (now.width == width && now.height == height) return false;
    XMoveResizeWindow(display, info.info.x11.window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    // Xlib buffers requests; this sends the move now, without waiting for the server to carry it
    // out.
    XFlush(display);
    return true;
#endif
}
