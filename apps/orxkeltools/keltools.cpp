// orxkeltools: start-up, the command table and the common services.
//
// Start-up decides between live and cache mode (or the Linux machine itself,
// live, with --linux), runs the signature check, then hands the (re-based)
// command line to the command named by the base name of argv[0].
#include "keltools.h"
#include "showtext.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

uint8_t InvokedWithCache = 0;

namespace {
int gOutputError = 0;  // the first errno of a failed raw write to standard output
// What the exit check reports a write or read error under, and the status
// it then ends with: the running command's name and failure status.
const char *gCommandName = "orxkeltools";
int gWriteFailureStatus = 1;
}  // namespace

void NoteOutputError(int err) {
   if (gOutputError == 0) gOutputError = err != 0 ? err : EIO;
}

namespace {

struct Command {
   const char *name;
   int (*handler)(int argc, char **argv);
   const char *about;      // what it shows, for --help
   int failureStatus = 1;  // the exit status of a failed run (pgrep's 1 means "no match")
};

// Both command listings print the names in this order.
constexpr Command kCommands[] = {
   {"lspci", ListPCI, "PCI functions and their names; -v more, -p routing, modules"},
   {"ps", PsMain, "worlds (threads) and cartels (processes); -J as trees"},
   {"hwclock", HwclockMain, "the hardware clock (UTC); -t and -d set it"},
   {"halvex", HalvexMain, "the kernel's product name, version, build and release level"},
   {"irqinfo", InterruptInfo, "interrupts: how often each fired per CPU, and their devices"},
   {"bootOption", BootOptionMain, "how the host was booted: switches, options, modules, files"},
   {"amldump", AmldumpMain, "writes each ACPI table to SIGNATURE.aml in the current folder"},
   {"pci-info", PciInfoMain, "one PCI function's IRQ, slot or raw configuration bytes"},
   {"pidof", PidofMain, "the IDs of the cartels running a program"},
   {"userspaceof", UserspaceofMain, "the userspace a world belongs to"},
   {"vdu", VduMain, "disk usage of the in-memory root file system, per disk"},
   {"lsof", LsofMain, "each cartel's open file descriptors and mappings"},
   {"vdf", VdfMain, "size, use and free space of the tardisks and ramdisks"},
   {"pkill", PkillMain, "signals the cartels whose command lines match a pattern"},
   {"pgrep", PgrepMain, "the IDs of the cartels whose command lines match a pattern", 3},
   {"uptime", UptimeMain, "time of day, time since boot and the load averages"},
};

constexpr std::string_view kOwnName = "orxkeltools";
// Under the own name, the first argument that makes the run read the Linux
// machine itself, live (ORXKEL_LINUX=1 does the same for every name).
constexpr char kLinuxWord[] = "--linux";

// POSIX basename without touching the argument: trailing slashes are
// ignored, "/" stays "/" and the empty text becomes ".".
std::string_view BaseName(std::string_view path) {
   if (path.empty()) return ".";
   size_t end = path.find_last_not_of('/');
   if (end == std::string_view::npos) return "/";
   path = path.substr(0, end + 1);
   size_t slash = path.rfind('/');
   return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsCacheWord(const char *word) {
   return std::strcmp(word, "-c") == 0 || std::strcmp(word, "--cache") == 0;
}

void PrintCommandNames(std::FILE *out) {
   for (const Command &c : kCommands) std::fprintf(out, "   %s\n", c.name);
}

// The long usage text: on an unknown command word (standard error, the
// names alone) and for --help (standard output, each name with what it
// shows, then the words that stand in the place of a command).
void LongUsage(std::FILE *out, const char *self, bool described) {
   std::fprintf(out,
                "usage: %s [options] [function] [arguments]\n"
                "       or [function] [arguments]\n\n"
                "Options:\n"
                "   --cache, -c    Perform the operation on a given KEL cache file\n\n"
                "Functions:\n",
                self);
   if (!described) {
      PrintCommandNames(out);
      return;
   }
   for (const Command &c : kCommands) std::fprintf(out, "   %-13s %s\n", c.name, c.about);
   std::fprintf(out,
                "\n"
                "   --linux       read this Linux machine live, in the place of -c FILE\n"
                "   --help        this text\n"
                "   --version     the version, the tree signature and the build date\n");
}

// orxkeltools --version: what kelcache --version prints for the tools.
int PrintVersion() {
   std::printf("orxkeltools %s\ntree signature: %s\nbuild date: %s\n", ORXKEL_VERSION, ORXKEL_TREE_SIGNATURE,
               ORXKEL_BUILD_DATE);
   return 0;
}

[[noreturn]] void ShortUsage() {
   std::fputs("usage: orxkeltools -c cache function\n", stderr);
   std::fputs("  available functions:\n", stderr);
   PrintCommandNames(stderr);
   std::exit(1);
}

void VReport(const char *fmt, va_list ap) {
   char buf[1024];
   std::vsnprintf(buf, sizeof buf, fmt, ap);
   std::fputs(buf, stderr);
}

// Descriptors 0-2 that are closed are opened on /dev/null, read-only: writes
// to a closed standard output then fail (and are reported) instead of
// landing in whatever file the command opens next.
void OpenMissingStandardDescriptors() {
   for (int fd = 0; fd <= 2; fd++) {
      if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
      int opened = open("/dev/null", O_RDONLY);
      if (opened != fd) {
         // Descriptors are handed out lowest first, so anything else means
         // /dev/null could not be opened; give up rather than loop.
         if (opened >= 0) close(opened);
         return;
      }
   }
}

// The line that reports a cache file (or simulator snapshot) found damaged
// or changed after it was opened, with the fault's status text.
void FormatReadError(char *line, size_t size, KEL_Status fault) {
   const char *path = "";
   KEL_TreeFault(&path);
   std::snprintf(line, size, "%s: read error on %s %s: %s\n", gCommandName,
                 InvokedWithCache ? "cache file" : "simulator snapshot", path, ORX_ReturnStatusToString(fault));
}

// Runs at every exit, also through exit() in help texts and Panic: output
// that could not be written makes the run fail, so that a cut file never
// passes for a complete one; so does a cache file (or simulator snapshot)
// found damaged, or changed, after it was opened, whatever the command made
// of the failed read.
void CheckOutputAtExit() {
   errno = 0;
   bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
   int err = gOutputError != 0 ? gOutputError : errno != 0 ? errno : EIO;
   KEL_Status fault = KEL_TreeFault(nullptr);
   if (fault != KEL_STATUS_OK) {
      char line[4096];
      FormatReadError(line, sizeof line, fault);
      std::fputs(line, stderr);
   }
   if (failed || gOutputError != 0)
      std::fprintf(stderr, "%s: write error on standard output: %s\n", gCommandName, std::strerror(err));
   else if (fault == KEL_STATUS_OK)
      return;
   _exit(gWriteFailureStatus);
}

}  // namespace

extern "C" void Panic(const char *fmt, ...) {
   va_list ap;
   va_start(ap, fmt);
   VReport(fmt, ap);
   va_end(ap);
   std::exit(1);
}

extern "C" void Warning(const char *fmt, ...) {
   va_list ap;
   va_start(ap, fmt);
   VReport(fmt, ap);
   va_end(ap);
}

// Byte counts as whole mebibytes, kibibytes or bytes, rounded down.  The
// count is 64-bit so that totals of 4 GiB and more stay right.
void SizeToString(uint64_t bytes, char *buf, size_t size) {
   if (bytes > 0xFFFFF)
      std::snprintf(buf, size, "%lluM", static_cast<unsigned long long>(bytes >> 20));
   else if (bytes > 0x3FF)
      std::snprintf(buf, size, "%lluK", static_cast<unsigned long long>(bytes >> 10));
   else
      std::snprintf(buf, size, "%lluB", static_cast<unsigned long long>(bytes));
}

KEL_Status GetInstanceList(KEL_Node node, const KEL_ParamList *keys, KEL_ParamList **list) {
   return KEL_GetInstanceListAlloc(node, keys, list);
}

// Copies one instance-list entry onto a key list.
int AddParamToList(const KEL_Param *param, KEL_ParamList *list) {
   if (param == nullptr) {
      std::fprintf(stderr, "Couldn't add param to list: %#x", KEL_STATUS_BAD_PARAM);
      return 0;
   }
   uint32_t kind;
   std::memcpy(&kind, static_cast<const void *>(param), sizeof kind);
   KEL_Status status;
   if (kind == KEL_PARAM_INT) {
      status = KEL_ParamListAddInt(list, uint64_t(KEL_ParamGetInt(param)));
   } else if (kind == KEL_PARAM_STRING) {
      const char *text = KEL_ParamGetString(param);
      status = text ? KEL_ParamListAddString(list, text) : KEL_Status(KEL_STATUS_BAD_PARAM);
   } else {
      // The message names this source and line as the tool always has.
      Panic("NOT_IMPLEMENTED %s:%d\n", "apps/orxkeltools/keltools", 178);
   }
   if (status != KEL_STATUS_OK) {
      std::fprintf(stderr, "Couldn't add param to list: %#x", status);
      return 0;
   }
   return 1;
}

#ifndef ORXKEL_NO_MAIN
int main(int argc, char **argv) {
   OpenMissingStandardDescriptors();
   // Into a file or a pipe, output leaves in large pieces: a long listing
   // costs few writes.  A terminal keeps its lines.
   static char outputBuffer[1 << 16];
   if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
   std::atexit(CheckOutputAtExit);
   if (argc < 1 || argv[0] == nullptr) ShortUsage();

   bool ownName = BaseName(argv[0]).substr(0, kOwnName.size()) == kOwnName;

   // --help and --version under the own name answer before anything is read.
   if (ownName && argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
      LongUsage(stdout, argv[0], true);
      return 0;
   }
   if (ownName && argc >= 2 && std::strcmp(argv[1], "--version") == 0) return PrintVersion();

   if (ownName && argc >= 3 && std::strcmp(argv[1], kLinuxWord) == 0) {
      // The Linux machine itself, live: "--linux" stands where "-c FILE"
      // would, and is dropped with the own name.
      KEL_UseLinux();
      argc -= 2;
      argv += 2;
      InvokedWithCache = 0;
   } else {
      if (!HostType_OSIsORX() && !HostType_OSIsSimulator()) {
         // An ordinary machine has no kernel to read: a cache file is required.
         if (argc < 4) ShortUsage();
         if (!IsCacheWord(argv[1])) {
            std::fputs("error: must be invoked with cache when not on Nerio\n", stderr);
            std::exit(1);
         }
      }

      if (ownName && argc >= 4 && IsCacheWord(argv[1])) {
         KEL_Status status = KEL_UseCache(argv[2], 0);
         if (status != KEL_STATUS_OK) {
            std::fprintf(stderr, "Couldn't use specifed cache file %s: %s\n", argv[2],
                         ORX_ReturnStatusToString(status));
            return 1;
         }
         argc -= 3;
         argv += 3;
         InvokedWithCache = 1;
      } else {
         // A simulator whose snapshot cannot be loaded has said which file
         // and why; running on, every call would fail.
         if (OrxSyscall_Init(1, 0, 0) == ORX_INIT_LOAD_FAILED) return 1;
         if (ownName && argc >= 2) {
            argc -= 1;
            argv += 1;
         }
         InvokedWithCache = 0;
      }
   }

   char kernelDate[21];
   const char *myDate = "";
   if (KEL_CheckSig(kernelDate, sizeof kernelDate, &myDate) != 0) {
      kernelDate[20] = '\0';
      // The kernel's build date comes from the tree: shown, never raw.
      std::fprintf(stderr, "error: md5 signature mismatch with running orvik built on %s (my build date: %s)\n",
                   ShownText<sizeof kernelDate - 1>(kernelDate).c_str(), myDate);
      std::exit(1);
   }

   std::string_view name = BaseName(argv[0]);
   for (const Command &c : kCommands) {
      if (name != c.name) continue;
      gCommandName = c.name;
      gWriteFailureStatus = c.failureStatus;
      // A file that shrinks under a read ends the run at once, as a fault
      // found later does at exit.
      static char changed[4096];
      FormatReadError(changed, sizeof changed, KEL_STATUS_CACHE_CHANGED);
      KEL_SetChangedExit(changed, c.failureStatus);
      try {
         return c.handler(argc, argv);
      } catch (const std::bad_alloc &) {
         // The platform answers a lack of memory as a status; what the
         // command itself builds may still run out.
         const char *path = "";
         KEL_TreeFault(&path);
         if (*path != '\0')
            std::fprintf(stderr, "%s: out of memory while reading %s\n", c.name, path);
         else
            std::fprintf(stderr, "%s: out of memory\n", c.name);
         return c.failureStatus;
      }
   }

   LongUsage(stderr, argv[0], false);
   return 1;
}
#endif
