// Signals to processes: the one call through which the tool signals anything.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cachefile.h"
#include "internal.h"
#include "kel/kel.h"
#include "kel/worldrecords.h"
#include "linuxtree.h"

namespace {

// Appends "pid signal" and a newline to the file at path instead of
// signalling.  A file that cannot be written is a failure with its errno;
// nothing is signalled either way.
int RecordSignal(const char *path, int32_t pid, int signal) {
   char line[32];
   int length = std::snprintf(line, sizeof line, "%d %d\n", pid, signal);
   int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
   if (fd < 0) return -1;
   ssize_t written = write(fd, line, size_t(length));
   int saved = errno;
   close(fd);
   if (written != length) {
      errno = written < 0 ? saved : EIO;
      return -1;
   }
   return 0;
}

// Whether the person running the tool lets the simulator signal any
// process: ORXKEL_SIGNAL_ANY=1 in the environment.  A snapshot cannot: one
// received from elsewhere could name any local process.  Its
// "signalAnyProcess" setting is therefore ignored, and said so once.
bool SignalAnyProcess() {
   const char *any = std::getenv("ORXKEL_SIGNAL_ANY");
   if (any != nullptr && std::strcmp(any, "1") == 0) return true;
   static bool warned = false;
   std::optional<std::string> setting = kelplat::TreeMeta("signal.any");
   if (!warned && setting && *setting == "1") {
      warned = true;
      std::fputs("Warning: the snapshot's \"signalAnyProcess\" setting is ignored; only ORXKEL_SIGNAL_ANY=1 in "
                 "the environment lets the simulator signal processes whose command lines differ from the "
                 "snapshot's\n",
                 stderr);
   }
   return false;
}

// In the simulator a cartel ID is a process ID of this machine, but the
// snapshot may come from another one: a process is signalled only when its
// command line here, made as a capture makes it, is the cartel's command
// line in the snapshot, unless the environment lifts this.
bool CommandLinesAgree(int32_t pid) {
   if (SignalAnyProcess()) return true;
   KEL_ParamList *keys = KEL_ParamListCreate(1, 1);
   if (keys == nullptr) return false;
   char stored[kCmdlineSize] = "";
   bool read = KEL_ParamListAddInt(keys, pid) == KEL_STATUS_OK &&
               KEL_Get(KEL_NODE_userworld_cartel_cmdline, keys, stored, sizeof stored) == KEL_STATUS_OK;
   KEL_ParamListDestroy(keys);
   stored[sizeof stored - 1] = '\0';
   std::string here;
   return read && kelplat::LinuxCommandLine(pid, &here) && here == stored;
}

}  // namespace

int kelplat::SimulatorMaySignal(int32_t pid) {
   // No exception leaves the call: memory running out refuses the signal.
   try {
      return CommandLinesAgree(pid) ? 0 : ESRCH;
   } catch (const std::bad_alloc &) {
      return ENOMEM;
   }
}

extern "C" int OrxProc_Signal(int32_t pid, int signal) {
   // The tree source may refuse (the simulator's snapshot is not this machine).
   if (int refused = kelplat::TreeMaySignal(pid)) {
      errno = refused;
      return -1;
   }
   // Tests set the variable so that no process is ever signalled.
   if (const char *record = std::getenv("ORXKEL_SIGNAL_RECORD")) return RecordSignal(record, pid, signal);
   return kill(pid, signal);
}
