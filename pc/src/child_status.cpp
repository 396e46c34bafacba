#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include "child.h"
#include "pc/dos.h"

namespace pc {

uint16_t DosEndStatus(int wait_status) {
  if (WIFEXITED(wait_status)) return uint16_t(WEXITSTATUS(wait_status) & 0xFF);
  int sig = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
  // Interrupted by the user is DOS's Ctrl-C end; any other signal a device error.
  return uint16_t((sig == SIGINT ? 1 : 2) << 8 | (sig & 0xFF));
}

uint16_t DosSpawnError(int error) {
  return error == ENOEXEC ? dos_error::kBadFormat : error == E2BIG ? dos_error::kBadEnvironment
                                                                   : DosErrorFromErrno(error);
}

}  // namespace pc
