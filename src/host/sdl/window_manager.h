// What the window system does with a request for a fullscreen window.
#pragma once

struct SDL_Window;

namespace host {

// False when the window is on an X display with no window manager that
// makes windows fullscreen (none running, or one without the EWMH fullscreen
// state): SDL then takes the window for fullscreen while it keeps its size,
// and the host has to cover the screen with it by itself. True elsewhere.
bool window_manager_does_fullscreen(SDL_Window* window);

}  // namespace host
