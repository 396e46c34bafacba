// typomat DE RR: sets the keyboard's typematic delay and repeat rate.
#include <iostream>

#include "typomat/typomat.h"

int main(int argc, char** argv) {
  std::unique_ptr<typomat::RepeatSetter> setter = typomat::HostRepeatSetter();
  return typomat::Run({argv + 1, argv + argc}, std::cout, *setter);
}
