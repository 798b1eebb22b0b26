#pragma once

#include <ostream>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include "platform/graphics/IRECT.h"

// What an editor leaves on the X server and in the system, seen from outside it: the areas
// drawn into a window (DAMAGE), the server's clients and one client's resources (X-Resource),
// and the SysV shared-memory segments this process made.
class DamageWatch
{
public:
  // Every later drawing into the window is reported as the rectangle it touched; empty
  // Ok() when the server has no DAMAGE extension.
  DamageWatch(Display* display, Window window);
  ~DamageWatch();
  DamageWatch(const DamageWatch&) = delete;
  DamageWatch& operator=(const DamageWatch&) = delete;

  bool Ok() const { return mDamage != 0; }
  // The rectangles drawn since the last call, in window coordinates, once the server has
  // handled every request that reached it so far.
  std::vector<IRECT> Take();

private:
  Display* mDisplay;
  Damage mDamage = 0;
  int mEventBase = 0;
};

// Rectangles in test messages: "(L, T) - (R, B)".
inline void PrintTo(const IRECT& r, std::ostream* out)
{
  *out << "(" << r.L << ", " << r.T << ") - (" << r.R << ", " << r.B << ")";
}

namespace server_watch
{
// Clients connected to the server; -1 without the X-Resource extension.
int Clients(Display* display);
// Server resources (windows, pixmaps, GCs, segments, ...) held by the client that owns the
// resource id; -1 when unknown.
long ResourcesOfClientOwning(Display* display, XID resource);
// SysV shared-memory segments made by this process that still exist.
int SegmentsMadeHere();
}  // namespace server_watch
