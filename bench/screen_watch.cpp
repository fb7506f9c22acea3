/*
 * Asks the X server to report drawing anywhere on the root window, then takes those reports from
 * the connection, one for each wait that succeeds.
 */
#include "screen_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <stdexcept>

namespace tilegrove::bench {

struct ScreenWatch::Connection {
  std::unique_ptr<Display, decltype(&XCloseDisplay)> display{XOpenDisplay(nullptr), XCloseDisplay};
  int first_event = 0;
};

ScreenWatch::ScreenWatch() : connection_(std::make_unique<Connection>()) {
  Display* display = connection_->display.get();
  int first_error = 0;
  if (display == nullptr ||
      XDamageQueryExtension(display, &connection_->first_event, &first_error) == 0) {
    throw std::runtime_error("there is no X display that reports drawing; use ./bench.sh");
  }
  // Raw rectangles are reported each time, without the damage having to be cleared in between.
  XDamageCreate(display, XDefaultRootWindow(display), XDamageReportRawRectangles);
  // A new watch is told at once that the whole screen has changed.
  XSync(display, /*discard=*/True);
}

// Defined here because destroying the pointer needs the complete Connection.
ScreenWatch::~ScreenWatch() = default;

bool ScreenWatch::WaitForFrame(std::chrono::milliseconds patience) {
  Display* display = connection_->display.get();
  pollfd socket{.fd = XConnectionNumber(display), .events = POLLIN};
  // Events that Xlib has already read no longer show on the socket, so its queue is checked before
  // polling. An event of another kind starts the patience afresh.
  while (XPending(display) > 0 || poll(&socket, 1, static_cast<int>(patience.count())) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == connection_->first_event + XDamageNotify) return true;
  }
  return false;
}

}  // namespace tilegrove::bench
