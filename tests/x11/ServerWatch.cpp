/*
 * Watches an X server from a separate client. DamageWatch collects the rectangles drawn into one
 * window from DAMAGE events; the server_watch functions count clients and one client's resources
 * through X-Resource, and this process's SysV shared-memory segments through /proc. Each
 * DamageWatch call syncs with the server first, so events for requests already sent are queued
 * before they are read.
 */
#include "tests/x11/ServerWatch.h"

#include <fstream>
#include <sstream>
#include <string>

#include <X11/extensions/XRes.h>
#include <unistd.h>

DamageWatch::DamageWatch(Display* display, Window window) : mDisplay(display)
{
  int errorBase = 0;
  // Without the extension mDamage stays 0, so Ok() is false and the destructor destroys nothing.
  if (!XDamageQueryExtension(display, &mEventBase, &errorBase))
    return;
  mDamage = XDamageCreate(display, window, XDamageReportRawRectangles);
  // Drains that first report so a test's first Take returns only drawing done after construction.
  Take();  // the server reports the whole window at creation
}

DamageWatch::~DamageWatch()
{
  if (mDamage)
    XDamageDestroy(mDisplay, mDamage);
  XSync(mDisplay, False);
}

std::vector<IRECT> DamageWatch::Take()
{
  XSync(mDisplay, False);
  std::vector<IRECT> areas;
  XEvent event;
  while (XCheckTypedEvent(mDisplay, mEventBase + XDamageNotify, &event))
  {
    const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
    // Events for other damage objects are already removed from the queue by the check above, so
    // they are lost, not left for others.
    if (notify.damage != mDamage)
      continue;
    // Converts x, y, width, height to edges: area (10, 20) 30 x 40 becomes (10, 20) - (40, 60).
    areas.emplace_back(notify.area.x, notify.area.y, notify.area.x + notify.area.width,
                       notify.area.y + notify.area.height);
  }
  return areas;
}

namespace server_watch
{
int Clients(Display* display)
{
  int count = 0;
  XResClient* clients = nullptr;
  if (!XResQueryClients(display, &count, &clients))
    return -1;
  XFree(clients);
  return count;
}

long ResourcesOfClientOwning(Display* display, XID resource)
{
  int count = 0;
  XResClient* clients = nullptr;
  if (!XResQueryClients(display, &count, &clients))
    return -1;
  XID base = 0;
  bool found = false;
  // A client owns the id when the bits outside its resource mask equal its base.
  for (int i = 0; i < count && !found; ++i)
    if ((resource & ~clients[i].resource_mask) == clients[i].resource_base)
    {
      base = clients[i].resource_base;
      found = true;
    }
  XFree(clients);
  if (!found)
    return -1;
  int types = 0;
  XResType* counts = nullptr;
  if (!XResQueryClientResources(display, base, &types, &counts))
    return -1;
  long total = 0;
  for (int i = 0; i < types; ++i)
    total += counts[i].count;
  XFree(counts);
  return total;
}

// /proc/sysvipc/shm: a header line, then key shmid perms size cpid lpid nattch ...
int SegmentsMadeHere()
{
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);
  int count = 0;
  while (std::getline(table, line))
  {
    std::istringstream fields(line);
    long key = 0, id = 0, perms = 0, size = 0, creator = 0;
    // The fifth field is the creating process id; a line that fails to parse is not counted.
    if (fields >> key >> id >> perms >> size >> creator && creator == getpid())
      ++count;
  }
  return count;
}
}  // namespace server_watch
