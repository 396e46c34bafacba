// typomat DE RR: sets the keyboard's typematic delay and repeat rate.
#include <iostream>
#include <string_view>

#include "typomat/typomat.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "typomat " TYPOMAT_VERSION "\n";
    return 0;
  }
  std::unique_ptr<typomat::RepeatSetter> setter = typomat::HostRepeatSetter();
  return typomat::Run({argv + 1, argv + argc}, std::cout, *setter);
}
