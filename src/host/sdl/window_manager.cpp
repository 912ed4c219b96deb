#include "host/sdl/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>

namespace host {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The one window that a window property names, or None.
Window window_property(Display* d, Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = None;
  if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    found = *reinterpret_cast<Window*>(data);
  }
  if (data) XFree(data);
  return found;
}

bool x11_window_manager_does_fullscreen(Display* d) {
  const Window root = DefaultRootWindow(d);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  // A running manager names a window of its own on the root, and that window
  // names itself; one that has gone leaves the root's name behind, which
  // then names no window (an X error, kept quiet here).
  const Window wm = window_property(d, root, check);
  if (wm == None) return false;
  XSync(d, False);
  const auto previous = XSetErrorHandler(ignore_x_error);
  const Window self = window_property(d, wm, check);
  XSync(d, False);
  XSetErrorHandler(previous);
  if (self != wm) return false;

  const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
  const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_ATOM && format == 32) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + count, fullscreen) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

}  // namespace
#endif

bool window_manager_does_fullscreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return x11_window_manager_does_fullscreen(info.info.x11.display);
#endif
  return true;
}

}  // namespace host
