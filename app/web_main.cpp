// zorvane on a web page: the program on the page's machine, its files in the
// browser's storage.
#include "main_program/main_program.h"
#include "web/page.h"

int main() {
  // The browser's storage is /zorvane/: the program's folder, and as
  // $XDG_CONFIG_HOME/zorvane/ the user's settings folder too, so the settings
  // file is kept there.
  pc::MachineConfig config = web::PageMachineConfig("/zorvane/zorvane", {});
  config.environment.push_back("XDG_CONFIG_HOME=/");
  return web::RunPage(std::move(config), {"/zorvane", "/examples"}, main_program::RunZorvane);
}
