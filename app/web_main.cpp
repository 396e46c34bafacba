// zorvane on a web page: the program on the page's machine, its files in the
// browser's storage.
#include "shell/main_program.h"
#include "web/page.h"

int main() {
  return web::RunPage(web::PageMachineConfig("/zorvane/zorvane", {}), {"/zorvane", "/examples"},
                      shell::RunZorvane);
}
