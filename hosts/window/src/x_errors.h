#pragma once

namespace window {

// On X: SDL wakes a wait for events by sending the window a message over a
// second connection to the X server. One sent as the program ends can reach
// the server after the window is gone, and Xlib's default handler would then
// end the program with status 1 from inside SDL_Quit. That error is ignored;
// any other goes to the handler there was. Harmless where X is not used.
void IgnoreLateWakeupErrors();

}  // namespace window
