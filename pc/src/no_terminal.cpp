// A machine whose platform has no pseudo-terminals (the web page) runs no
// child programs: starting one is DOS's "invalid function".
#include "child.h"
#include "pc/dos.h"

namespace pc {

uint16_t RunOnTerminal(Machine&, const std::string&, const std::vector<std::string>&, const std::vector<std::string>&,
                       uint16_t&) {
  return dos_error::kInvalidFunction;
}

}  // namespace pc
