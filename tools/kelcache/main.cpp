// kelcache: turns a JSON snapshot of a KEL tree into a cache file, and a
// cache file back into JSON.  Each subcommand is one row of kCommands: its
// names, its usage line and its handler.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cachefile.h"
#include "capture.h"
#include "kel/kel.h"
#include "nodetable.h"
#include "notes.h"
#include "progress.h"
#include "replacefile.h"
#include "showtext.h"
#include "snapshot.h"

#ifdef ORXKEL_VERSION
#define ORXKEL_VERSION_TEXT ORXKEL_VERSION
#else
#define ORXKEL_VERSION_TEXT "1.0.0"
#endif

namespace {

// The words after the subcommand's name.
using Args = std::span<char *const>;

struct Command {
   std::string_view names;  // "--help|-h|help": the first is the one shown
   std::string_view usage;  // what follows "kelcache " on the usage line
   std::string_view about;  // empty: the usage line says enough
   int (*run)(Args args);
};

int Build(Args args);
int Dump(Args args);
int Capture(Args args);
int Verify(Args args);
int Info(Args args);
int Version(Args args);
int ToolBuildDate(Args args);
int ToolSignature(Args args);
int Help(Args args);

constexpr Command kCommands[] = {
   {"build", "build SNAPSHOT.json -o FILE", "make a cache file from a snapshot (- reads stdin)", Build},
   {"dump", "dump FILE", "write a cache file as a snapshot", Dump},
   {"capture", "capture [-o FILE] [--json]", "this Linux machine as a cache file or snapshot", Capture},
   {"verify", "verify FILE", "check every byte of a cache file", Verify},
   {"info", "info FILE", "what a cache file holds, and for which build", Info},
   {"--version", "--version", "version, tree signature and build date", Version},
   {"--tool-build-date", "--tool-build-date", "the build date the tools carry", ToolBuildDate},
   {"--tool-signature", "--tool-signature", "the tree signature the tools expect", ToolSignature},
   {"--help|-h|help", "--help", "", Help},
};

bool HasName(const Command &c, std::string_view word) {
   for (std::string_view names = c.names;;) {
      size_t bar = names.find('|');
      if (names.substr(0, bar) == word) return true;
      if (bar == std::string_view::npos) return false;
      names.remove_prefix(bar + 1);
   }
}

void PrintUsage(FILE *out) {
   const char *lead = "usage:";
   for (const Command &c : kCommands) {
      if (c.about.empty()) {
         std::fprintf(out, "%-6s kelcache %.*s\n", lead, int(c.usage.size()), c.usage.data());
      } else {
         std::fprintf(out, "%-6s kelcache %-29.*s %.*s\n", lead, int(c.usage.size()), c.usage.data(),
                      int(c.about.size()), c.about.data());
      }
      lead = "";
   }
   std::fprintf(out, "Manual pages: kelcache(1), orxkel-snapshot(5) (the snapshot format), orxkeltools(1).\n");
}

// A message's text that quotes a snapshot or a cache file (a JSON member
// name, a build date), shown so that it cannot act on the terminal.
std::string Shown(std::string_view text) {
   std::string shown(text.size(), '\0');
   ShowText(text, shown.data());
   return shown;
}

int Usage(const std::string &problem) {
   std::fprintf(stderr, "kelcache: %s\n", problem.c_str());
   PrintUsage(stderr);
   return 2;
}

// Standard output is checked once written: a full disk is a failure.
int Flushed() {
   if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "kelcache: write error: %s\n", std::strerror(errno));
      return 1;
   }
   return 0;
}

// The input being read, for the message when memory runs out: a word of
// the command line or a fixed text, so that it outlives the subcommand.
const char *gReading = nullptr;

// The most a snapshot may be: 4 GiB of text, more than six times the
// 644 MB of a host of a million worlds.
constexpr uint64_t kSnapshotMax = uint64_t(4) << 30;

// Reads a snapshot whole: the file input names, or standard input for "-".  A
// file must be a regular file, and opening it never waits, so that a FIFO
// is refused at once instead of blocking until a writer comes.  A regular
// file larger than kSnapshotMax is refused before it is read, anything else
// once it has given more.
bool ReadSnapshotText(const char *input, std::string *bytes, std::string *problem) {
   const bool stdinput = std::strcmp(input, "-") == 0;
   int fd = stdinput ? STDIN_FILENO : open(input, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
   if (fd < 0) {
      *problem = std::strerror(errno);
      return false;
   }
   auto fail = [&](const char *why) {
      *problem = why;
      if (!stdinput) close(fd);
      return false;
   };
   struct stat st;
   if (fstat(fd, &st) != 0) return fail(std::strerror(errno));
   if (!stdinput && !S_ISREG(st.st_mode)) return fail("not a regular file");
   constexpr const char *kTooLarge = "larger than 4 GiB, the most a snapshot may be";
   if (S_ISREG(st.st_mode)) {
      if (uint64_t(st.st_size) > kSnapshotMax) return fail(kTooLarge);
      // Room for the whole file at once, so that the text is not copied as
      // it grows (more than a 32-bit build can hold is out of memory).
      if (uint64_t(st.st_size) > bytes->max_size()) throw std::bad_alloc();
      bytes->reserve(size_t(st.st_size));
   }
   char chunk[65536];
   for (;;) {
      ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail(std::strerror(errno));
      if (n == 0) break;
      if (bytes->size() + uint64_t(n) > kSnapshotMax) return fail(kTooLarge);
      bytes->append(chunk, size_t(n));
      kelcache::ProgressAt("reading the snapshot", bytes->size(), S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0,
                           "MB");
   }
   if (!stdinput) close(fd);
   return true;
}

bool WriteAll(int fd, const std::string &bytes) {
   for (size_t done = 0; done < bytes.size();) {
      ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) errno = EIO;
      if (n <= 0) return false;
      done += size_t(n);
   }
   return true;
}

// The temporary file being written, for a signal that ends the run.
volatile sig_atomic_t gTempSet = 0;
const char *gTempName = nullptr;

// SIGINT, SIGTERM and SIGHUP remove the temporary, then end the run as they
// would have.
void RemoveTempAndEnd(int sig) {
   if (gTempSet) unlink(gTempName);
   signal(sig, SIG_DFL);
   raise(sig);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds back the ending signals while the temporary is made or goes, so
// that the handler never sees it half noted.
class EndingSignalsHeld {
public:
   EndingSignalsHeld() {
      sigset_t set;
      sigemptyset(&set);
      for (int sig : kEndingSignals) sigaddset(&set, sig);
      sigprocmask(SIG_BLOCK, &set, &old_);
   }
   ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
   sigset_t old_;
};

// Writes the file at path through kelplat::FileReplacement; fill writes the
// bytes to the temporary.  A signal that ends the run meanwhile leaves no
// temporary behind; a signal the caller ignores stays ignored.
bool WriteCacheFile(const std::string &path, kelplat::FileMode mode, const std::function<bool(int fd)> &fill,
                    std::string *problem) {
   for (int sig : kEndingSignals) {
      struct sigaction old;
      if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) signal(sig, RemoveTempAndEnd);
   }
   kelplat::FileReplacement file;
   {
      EndingSignalsHeld held;
      if (!file.Begin(path, mode, problem)) return false;
      gTempName = file.TempName().c_str();
      gTempSet = 1;
   }
   bool ok = fill(file.fd());
   int error = errno;
   EndingSignalsHeld held;
   gTempSet = 0;
   if (!ok) {
      file.Abandon();
      *problem = std::strerror(error);
      return false;
   }
   return file.Commit(problem);
}

// capture's files: what they hold (every process's descriptors and
// mappings) is for their owner alone.
bool WriteCaptureFile(const std::string &path, const std::string &bytes, std::string *problem) {
   return WriteCacheFile(path, kelplat::FileMode::OwnerOnly, [&bytes](int fd) { return WriteAll(fd, bytes); },
                         problem);
}

int Build(Args args) {
   const char *input = nullptr;
   std::string output;
   bool haveOutput = false;
   for (size_t i = 0; i < args.size(); i++) {
      std::string_view word = args[i];
      if (word == "-o") {
         if (i + 1 == args.size()) return Usage("-o needs a file name");
         output = args[++i];
         haveOutput = true;
      } else if (input == nullptr && !word.empty() && (word[0] != '-' || word == "-")) {
         input = args[i];
      } else {
         return Usage("unexpected argument '" + std::string(word) + "'");
      }
   }
   if (input == nullptr || !haveOutput) return Usage("build needs a snapshot and -o FILE");

   const bool stdinput = std::strcmp(input, "-") == 0;
   gReading = stdinput ? "standard input" : input;
   kelcache::ProgressBegin("building " + output);
   std::string json, problem;
   if (!ReadSnapshotText(input, &json, &problem)) {
      kelcache::ProgressEnd();
      std::fprintf(stderr, "kelcache: %s: %s\n", gReading, problem.c_str());
      return 1;
   }
   // A cache file where a snapshot belongs (any version of the format):
   // say so, and how to get the snapshot, rather than fail on its first byte.
   if (std::string_view(json).starts_with(std::string_view(kelplat::kCacheMagic, 7))) {
      kelcache::ProgressEnd();
      std::fprintf(stderr,
                   "kelcache: %s: a cache file, not a JSON snapshot (write its snapshot with: kelcache dump %s > SNAPSHOT.json)\n",
                   gReading, stdinput ? "FILE" : input);
      return 1;
   }
   SnapshotCache cache;
   if (!ReadSnapshot(json, &cache, &problem)) {
      kelcache::ProgressEnd();
      std::fprintf(stderr, "kelcache: %s\n", Shown(problem).c_str());
      return 1;
   }
   // The text is no longer needed: its memory serves the writing (a swap,
   // as assigning an empty string would keep the capacity).
   std::string().swap(json);
   auto fill = [&cache](int fd) {
      try {
         return cache.writer.WriteTo(fd, cache.signature, cache.buildDate);
      } catch (const std::bad_alloc &) {
         errno = ENOMEM;
         return false;
      }
   };
   kelcache::ProgressForPlatform("writing the cache file");
   bool written = WriteCacheFile(output, kelplat::FileMode::Kept, fill, &problem);
   kelcache::ProgressEnd();
   if (!written) {
      std::fprintf(stderr, "kelcache: %s: %s\n", output.c_str(), problem.c_str());
      return 1;
   }
   return 0;
}

// Opens a cache file for a subcommand; false after the message.  The file
// is read whole, so that it cannot change under the subcommand, and may be
// of format version 3 (turned into the current one in memory).
bool OpenCache(const char *path, int flags, kelplat::CacheReader *reader) {
   kelcache::ProgressForPlatform("checking every entry");
   KEL_Status status = reader->Open(path, flags | kelplat::kCacheReadWhole | kelplat::kCacheVersion3);
   kelplat::SetProgress(nullptr);
   if (status == KEL_STATUS_OK) return true;
   kelcache::ProgressEnd();
   std::string detail;
   if (status == KEL_STATUS_CACHE_OPEN) detail = std::string(" (") + std::strerror(errno) + ")";
   std::fprintf(stderr, "kelcache: %s: %s%s\n", path, ORX_ReturnStatusToString(status), detail.c_str());
   return false;
}

int Dump(Args args) {
   if (args.size() != 1) return Usage("dump needs exactly one cache file");
   const char *path = args[0];
   gReading = path;
   // The reader maps the file and checks its header before anything else,
   // so a hostile size is refused at once instead of read into memory.
   // The dump verifies the whole file itself.
   // No progress line among the snapshot's own lines on a terminal.
   if (!isatty(STDOUT_FILENO)) kelcache::ProgressBegin(std::string("dumping ") + path);
   kelplat::CacheReader reader;
   if (!OpenCache(path, kelplat::kCacheQuickOpen, &reader)) return 1;
   std::string error;
   bool dumped = DumpCacheTo(reader.Bytes(), stdout, &error);
   kelcache::ProgressEnd();
   if (!dumped) {
      std::fprintf(stderr, "kelcache: %s: %s\n", path, Shown(error).c_str());
      return 1;
   }
   return Flushed();
}

int Capture(Args args) {
   gReading = "this machine";
   return RunCapture(args, WriteCaptureFile);
}

// What verify and info add for a file the commands no longer read.
const char *OlderFormat(const kelplat::CacheReader &reader) {
   return reader.Version() == kelplat::kCacheVersion ? ""
                                                     : " (format version 3: rebuild it with kelcache dump and build)";
}

int Verify(Args args) {
   if (args.size() != 1) return Usage("verify needs exactly one cache file");
   gReading = args[0];
   kelcache::ProgressBegin(std::string("verifying ") + args[0]);
   kelplat::CacheReader reader;
   bool opened = OpenCache(args[0], 0, &reader);
   kelcache::ProgressEnd();
   if (!opened) return 1;
   std::printf("%s: OK, %u entries, %llu bytes%s\n", args[0], reader.EntryCount(),
               static_cast<unsigned long long>(reader.FileSize()), OlderFormat(reader));
   return Flushed();
}

void PrintSignature(std::span<const uint8_t, 16> signature) {
   for (uint8_t b : signature) std::printf("%02x", b);
}

// What a cache holds: its header, and per node how many entries of each
// operation, from the slot table (after the full verification, so that a
// damaged entry is reported, not left out of the counts).
int Info(Args args) {
   if (args.size() != 1) return Usage("info needs exactly one cache file");
   gReading = args[0];
   kelplat::CacheReader reader;
   if (!OpenCache(args[0], 0, &reader)) return 1;
   constexpr std::string_view kOps = "LGSDM";
   std::span<const kelplat::NodeInfo> nodes = kelplat::Nodes();
   // One row per node number (0: settings stored with the tree), one column per operation.
   std::vector<std::array<uint32_t, 5>> counts(nodes.size() + 1);
   uint32_t other = 0;
   for (uint32_t i = 0; i < reader.SlotCount(); i++) {
      std::string_view key;
      kelplat::CacheHit hit;
      uint32_t tag;
      if (!reader.SlotAt(i, &key, &hit, &tag)) continue;
      size_t op = key.size() >= 3 ? kOps.find(key[0]) : std::string_view::npos;
      unsigned node = key.size() >= 3 ? uint8_t(key[1]) | unsigned(uint8_t(key[2])) << 8 : 0;
      if (op == std::string_view::npos || node >= counts.size())
         other++;
      else
         counts[node][op]++;
   }
   bool matches = std::equal(reader.Signature().begin(), reader.Signature().end(),
                             kelplat::ToolSignature().begin());
   std::printf("file:        %s\n", args[0]);
   std::printf("signature:   ");
   PrintSignature(reader.Signature());
   std::printf("%s\n", matches ? " (matches this build)" : " (does not match this build)");
   std::printf("build date:  %s\n", Shown(reader.BuildDate()).c_str());
   std::printf("size:        %llu bytes%s\n", static_cast<unsigned long long>(reader.FileSize()),
               OlderFormat(reader));
   std::printf("entries:     %u\n", reader.EntryCount());
   // A capture's notes, when the file has them.
   for (const kelcache::CaptureNote &note : kelcache::kCaptureNotes) {
      std::optional<std::string> stored = reader.Meta(note.meta);
      if (!stored) continue;
      std::string label = std::string(note.label) + ":";
      std::string_view text = *stored;
      if (text.empty() && note.member == kelcache::kSkippedNote) text = "nothing";
      // One line per line of the note, the later ones under the first.
      for (bool first = true; first || !text.empty(); first = false) {
         size_t end = text.find('\n');
         std::string_view line = text.substr(0, end);
         std::printf("%-12s %s\n", first ? label.c_str() : "", Shown(line).c_str());
         text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      }
   }
   std::printf("%-40s %9s %9s %9s %9s\n", "node", "listings", "reads", "sets", "data");
   for (size_t n = 0; n < counts.size(); n++) {
      const std::array<uint32_t, 5> &c = counts[n];
      if (c[0] + c[1] + c[2] + c[3] + c[4] == 0) continue;
      std::string name = n == 0 ? "(settings)" : std::string(nodes[n - 1].name);
      std::printf("%-40s %9u %9u %9u %9u\n", name.c_str(), c[0], c[1] + c[4], c[2], c[3]);
   }
   if (other > 0) std::printf("%-40s %9u\n", "(other keys)", other);
   return Flushed();
}

int Version(Args args) {
   if (!args.empty()) return Usage("--version takes no arguments");
   std::printf("kelcache %s\n", ORXKEL_VERSION_TEXT);
   std::printf("tree signature: ");
   PrintSignature(kelplat::ToolSignature());
   std::printf("\nbuild date: %s\n", kelplat::ToolBuildDate());
   return Flushed();
}

int ToolBuildDate(Args args) {
   if (!args.empty()) return Usage("--tool-build-date takes no arguments");
   std::printf("%s\n", kelplat::ToolBuildDate());
   return Flushed();
}

int ToolSignature(Args args) {
   if (!args.empty()) return Usage("--tool-signature takes no arguments");
   for (uint8_t b : kelplat::ToolSignature()) std::printf("%02x", b);
   std::printf("\n");
   return Flushed();
}

int Help(Args) {
   PrintUsage(stdout);
   return Flushed();
}

int OutOfMemory() {
   kelcache::ProgressEnd();
   if (gReading != nullptr)
      std::fprintf(stderr, "kelcache: %s: out of memory\n", gReading);
   else
      std::fprintf(stderr, "kelcache: out of memory\n");
   return 1;
}

}  // namespace

int main(int argc, char **argv) {
   if (argc < 2) return Usage("no command given");
   std::string_view word = argv[1];
   Args rest(argv + 2, size_t(argc - 2));
   // Memory running out ends the run with a message naming what was being
   // read, not with an abort.
   try {
      for (const Command &c : kCommands)
         if (HasName(c, word)) return c.run(rest);
   } catch (const std::bad_alloc &) {
      return OutOfMemory();
   } catch (const std::length_error &) {  // a string or table beyond what size_t counts
      return OutOfMemory();
   }
   return Usage("unknown command '" + std::string(word) + "'");
}
