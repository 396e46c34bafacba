/*
 * Installs an Xlib error handler that drops BadWindow errors of SendEvent requests and chains the
 * rest to the handler it replaced.
 */
#include "x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace window {
namespace {

XErrorHandler previous_handler = nullptr;

int IgnoreLateWakeup(Display* display, XErrorEvent* e) {
  if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
  return previous_handler != nullptr ? previous_handler(display, e) : 0;
}

}  // namespace

void IgnoreLateWakeupErrors() {
  XErrorHandler was = XSetErrorHandler(IgnoreLateWakeup);
  // A repeated call gets this same handler back; saving it would make the fallback call itself
  // forever.
  if (was != IgnoreLateWakeup) previous_handler = was;
}

}  // namespace window
