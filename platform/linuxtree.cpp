// The KEL tree of the Linux machine the platform runs on (docs/capture.md
// says which Linux fact each field comes from).  Two tables lead to the
// code: kListers from an instance level to its lister, kReaders from a node
// to its reader.  Readers remember what they read (one task's stat file
// serves its name, information, state and times), and the sources that
// many instances share are read once, on first need: the pass over /proc
// (the process table), the PID namespaces numbered over it, the PCI
// functions, /proc/interrupts, /proc/modules, the ACPI table names and the
// mounts.
#include "linuxtree.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/rtc.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <unordered_map>

#include "kel/corafsrecords.h"
#include "kel/hwrecords.h"
#include "kel/pcirecords.h"
#include "kel/schedrecords.h"
#include "kel/sysinforecords.h"
#include "internal.h"
#include "kel/worldrecords.h"
#include "nodetable.h"

namespace kelplat {

namespace {

// Flag of a kernel thread in the flags field of /proc/PID/stat.
constexpr unsigned long kKernelThread = 0x00200000;
// World type bits.
constexpr uint32_t kSystemWorld = 0x1, kUserWorld = 0x4, kCloneWorld = 0x20;
// Mapping kinds: a mapping of a file, and any other (anonymous, stack, heap).
constexpr uint32_t kMapAnonymous = 1, kMapFile = 2;
// What a read that needs more privilege answers.
constexpr KEL_Status kDenied = KEL_STATUS_FAILURE;
constexpr uint64_t kMiB = uint64_t(1) << 20;

// Owns a descriptor.
struct Fd {
   int fd = -1;
   explicit Fd(int f) : fd(f) {}
   Fd(const Fd &) = delete;
   Fd &operator=(const Fd &) = delete;
   ~Fd() {
      if (fd >= 0) close(fd);
   }
};

// Owns a directory stream.
struct Dir {
   DIR *dir = nullptr;
   explicit Dir(DIR *d) : dir(d) {}
   Dir(const Dir &) = delete;
   Dir &operator=(const Dir &) = delete;
   ~Dir() {
      if (dir != nullptr) closedir(dir);
   }
};

// Reads the file name below dir whole (at most limit bytes); false with
// errno set when it cannot be opened or read.
bool ReadAt(int dir, const char *name, std::string *out, size_t limit = size_t(1) << 24) {
   Fd fd(openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOCTTY));
   if (fd.fd < 0) return false;
   out->clear();
   char chunk[16384];
   while (out->size() < limit) {
      ssize_t n = read(fd.fd, chunk, std::min(sizeof chunk, limit - out->size()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      out->append(chunk, size_t(n));
   }
   return true;
}

bool ReadFile(const char *path, std::string *out, size_t limit = size_t(1) << 24) {
   return ReadAt(AT_FDCWD, path, out, limit);
}

// Reads a text file of a process under /proc whole (at most limit bytes).
// The kernel makes such a file at the read and fills the buffer as far as
// the text goes, so a read that comes back short has reached the end: one
// read usually does, where reading to the end would take two.
bool ReadProc(const char *path, std::string *out, size_t limit) {
   Fd fd(open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY));
   if (fd.fd < 0) return false;
   out->resize(std::min<size_t>(limit, 4096));
   size_t have = 0;
   for (;;) {
      ssize_t n = read(fd.fd, out->data() + have, out->size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      have += size_t(n);
      if (have < out->size() || have == limit) break;
      out->resize(std::min(limit, out->size() * 2));
   }
   out->resize(have);
   return true;
}

Dir OpenDirAt(int dir, const char *name) {
   int fd = openat(dir, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (fd < 0) return Dir(nullptr);
   DIR *d = fdopendir(fd);
   if (d == nullptr) close(fd);
   return Dir(d);
}

// A whole text as an unsigned number in base 10 or 16 ("0x" allowed in 16).
bool ParseNumber(std::string_view text, int base, uint64_t *value) {
   if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) text.remove_prefix(2);
   if (text.empty()) return false;
   auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
   return error == std::errc() && end == text.data() + text.size();
}

// The entries of a directory whose names are numbers, in numeric order.
std::vector<int64_t> NumberedEntries(DIR *dir) {
   std::vector<int64_t> out;
   while (dirent *e = readdir(dir)) {
      uint64_t v;
      if (ParseNumber(e->d_name, 10, &v) && v <= uint64_t(INT64_MAX)) out.push_back(int64_t(v));
   }
   std::sort(out.begin(), out.end());
   return out;
}

void PutU16(std::string &r, size_t at, uint16_t v) {
   r[at] = char(v & 0xff);
   r[at + 1] = char(v >> 8);
}
void PutU32(std::string &r, size_t at, uint32_t v) { StoreU32(reinterpret_cast<uint8_t *>(r.data() + at), v); }
void PutU64(std::string &r, size_t at, uint64_t v) { StoreU64(reinterpret_cast<uint8_t *>(r.data() + at), v); }
// A text cut to width - 1 bytes and NUL-terminated; the record grows to
// hold it when needed.
void PutText(std::string &r, size_t at, size_t width, std::string_view text) {
   size_t n = std::min(text.size(), width - 1);
   if (r.size() < at + n + 1) r.resize(at + n + 1);
   std::memcpy(r.data() + at, text.data(), n);
   r[at + n] = '\0';
}

Key IntKey(int64_t v) { return Key{KEL_PARAM_INT, uint64_t(v), {}}; }
Key TextKey(std::string_view t) { return Key{KEL_PARAM_STRING, 0, std::string(t)}; }

// The integer keys of a call; false when one is a text.
template <size_t N>
bool IntKeys(std::span<const KeyView> keys, int64_t (&out)[N]) {
   if (keys.size() < N) return false;
   for (size_t i = 0; i < N; i++) {
      if (keys[i].kind == KEL_PARAM_STRING) return false;
      out[i] = int64_t(keys[i].value);
   }
   return true;
}

// The next word of *rest (blanks skipped before it), taken off *rest.
std::string_view NextWord(std::string_view *rest) {
   size_t start = std::min(rest->size(), rest->find_first_not_of(' '));
   rest->remove_prefix(start);
   std::string_view word = rest->substr(0, rest->find(' '));
   rest->remove_prefix(word.size());
   return word;
}

std::string_view Trimmed(std::string_view s) {
   while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
   return s;
}

// The value of "Name:\t..." in a status file, or empty.
std::string_view StatusField(std::string_view status, std::string_view name) {
   for (size_t at = 0; at < status.size();) {
      size_t end = status.find('\n', at);
      if (end == std::string_view::npos) end = status.size();
      std::string_view line = status.substr(at, end - at);
      if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':') {
         line.remove_prefix(name.size() + 1);
         while (!line.empty() && (line.front() == '\t' || line.front() == ' ')) line.remove_prefix(1);
         return line;
      }
      at = end + 1;
   }
   return {};
}

// The fields of a stat file the mapping uses.
struct Stat {
   std::string comm;
   char state = '?';
   int64_t ppid = 0, pgrp = 0, session = 0, threads = 0;
   uint64_t flags = 0, utime = 0, stime = 0;
};

// A stat file: "PID (comm) state ppid pgrp session tty tpgid flags minflt
// cminflt majflt cmajflt utime stime cutime cstime priority nice threads ...".
// The name may hold blanks and parentheses: it ends at the last ')'.
bool ParseStat(std::string_view text, Stat *st) {
   size_t open = text.find('('), close = text.rfind(')');
   if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
   st->comm.assign(text.substr(open + 1, close - open - 1));
   std::string_view rest = text.substr(close + 1);
   std::string_view field[18];  // from the state on
   for (std::string_view &f : field) {
      size_t start = rest.find_first_not_of(' ');
      if (start == std::string_view::npos) return false;
      rest.remove_prefix(start);
      f = rest.substr(0, rest.find_first_of(" \n"));
      rest.remove_prefix(f.size());
   }
   auto number = [](std::string_view t, auto *v) {
      return std::from_chars(t.data(), t.data() + t.size(), *v).ec == std::errc();
   };
   st->state = field[0].empty() ? '?' : field[0][0];
   return number(field[1], &st->ppid) && number(field[2], &st->pgrp) && number(field[3], &st->session) &&
          number(field[6], &st->flags) && number(field[11], &st->utime) && number(field[12], &st->stime) &&
          number(field[17], &st->threads);
}

bool IsZombieState(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

// Run and wait state numbers (the platform's state tables) for a state letter.
void States(char letter, uint32_t *run, uint32_t *wait) {
   switch (letter) {
   case 'R': *run = 1, *wait = 0; return;   // RUN, NONE
   case 'S': *run = 3, *wait = 4; return;   // WAIT, EVENT
   case 'D': *run = 3, *wait = 6; return;   // WAIT, IO
   case 'T':
   case 't': *run = 3, *wait = 10; return;  // WAIT, SIGNAL
   case 'Z':
   case 'X':
   case 'x': *run = 0, *wait = 0; return;   // ZOMBIE, NONE
   case 'I': *run = 3, *wait = 1; return;   // WAIT, IDLE
   default: *run = 3, *wait = 0; return;
   }
}

std::string CommandLineFrom(std::string_view raw, std::string_view comm) {
   std::string text(Trimmed(raw));
   std::replace(text.begin(), text.end(), '\0', ' ');
   if (text.empty()) text = "[" + std::string(comm) + "]";
   if (text.size() > 1023) text.resize(1023);
   return text;
}

// The file-type word of a descriptor's target.
const char *FdType(mode_t mode) {
   switch (mode & S_IFMT) {
   case S_IFREG: return "REG";
   case S_IFDIR: return "DIR";
   case S_IFCHR: return "CHAR";
   case S_IFBLK: return "BLK";
   case S_IFIFO: return "FIFO";
   case S_IFSOCK: return "SOCK";
   case S_IFLNK: return "LINK";
   default: return "UNKNOWN";
   }
}

// The CPUs a thread may run on, as Cpus_allowed_list writes them ("0-3,6");
// false when the thread has ended.  sched_getaffinity answers without
// /proc's status text.
bool Affinity(int64_t tid, std::string *out) {
   cpu_set_t set;
   CPU_ZERO(&set);
   if (sched_getaffinity(pid_t(tid), sizeof set, &set) != 0) return false;
   out->clear();
   for (int cpu = 0; cpu < CPU_SETSIZE;) {
      if (!CPU_ISSET(cpu, &set)) {
         cpu++;
         continue;
      }
      int last = cpu;
      while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set)) last++;
      if (!out->empty()) *out += ',';
      *out += std::to_string(cpu);
      if (last > cpu) *out += '-' + std::to_string(last);
      cpu = last + 1;
   }
   return true;
}

// A mount point as /proc/self/mounts writes it ("\040" for a blank) as a path.
std::string Unescaped(std::string_view text) {
   std::string out;
   for (size_t i = 0; i < text.size(); i++) {
      if (text[i] == '\\' && text.size() - i >= 4) {
         uint64_t v;
         if (ParseNumber(text.substr(i + 1, 3), 8, &v) && v < 256) {
            out += char(v);
            i += 3;
            continue;
         }
      }
      out += text[i];
   }
   return out;
}

bool Gone(int err) { return err == ENOENT || err == ESRCH; }

}  // namespace

struct LinuxTree::Impl {
   using ListFn = KEL_Status (Impl::*)(std::span<const KeyView>, std::vector<Key> *);
   using ReadFn = KEL_Status (Impl::*)(std::span<const KeyView>, std::string *);

   // Room the readers reuse: the text of a file, and a record being made.
   std::string text, record;

   // --- What was left out or judged, for the summary ----------------------
   std::vector<std::pair<std::string, unsigned>> skipped;
   std::set<int64_t> endedProcesses, endedThreads;
   bool ended = false;

   void Skip(const std::string &why, unsigned count = 1) {
      for (auto &[line, n] : skipped)
         if (line == why) {
            n += count;
            return;
         }
      skipped.push_back({why, count});
   }
   // A process (tid 0) or thread found ended; a read about it also makes
   // the instance it reads for end.
   void NoteEnded(int64_t pid, int64_t tid = 0) {
      if (tid != 0 && tid != pid)
         endedThreads.insert(tid);
      else
         endedProcesses.insert(pid);
   }
   void InstanceEnded(int64_t pid, int64_t tid = 0) {
      NoteEnded(pid, tid);
      ended = true;
   }

   // --- The process table: one pass over /proc, on first need ------------
   struct Process {
      int64_t pid = 0;
      Stat stat;
      bool kernel = false;
      bool zombie = false;  // every task a zombie: no world, no cartel
      bool tasksListed = false, tasksGone = false;
      std::vector<int64_t> tids;
      uint32_t userspace = 0;     // from the namespace pass
      bool namespaceInit = false; // the first process of its PID namespace
   };
   bool tableRead = false;
   std::vector<Process> processes;  // in PID order
   std::unordered_map<int64_t, uint32_t> byPid;
   std::unordered_map<int64_t, int64_t> ownerOfTask;  // TID -> PID, for listed tasks
   bool namespacesNumbered = false;
   bool childrenFound = false;
   std::unordered_map<int64_t, std::vector<uint32_t>> childrenOf;  // parent PID -> process indexes

   // What a read of one task gave: its stat file and its CPUs.
   struct Task {
      bool read = false, ok = false;
      Stat stat;
      bool affinityRead = false, affinityOk = false;
      std::string affinity;
   };
   std::unordered_map<int64_t, Task> tasks;

   // A listing of integer keys in ascending order and the record of each,
   // the records back to back in one text.
   struct Listed {
      bool read = false;
      KEL_Status status = KEL_STATUS_OK;
      std::vector<Key> keys;
      std::string records;
      std::vector<size_t> starts;  // of each key's record
      void Add(int64_t key, std::string_view record) {
         keys.push_back(IntKey(key));
         starts.push_back(records.size());
         records += record;
      }
      bool Find(int64_t key, std::string *record) const {
         auto it = std::lower_bound(keys.begin(), keys.end(), key,
                                    [](const Key &k, int64_t v) { return int64_t(k.value) < v; });
         if (it == keys.end() || int64_t(it->value) != key) return false;
         size_t i = size_t(it - keys.begin());
         size_t end = i + 1 < starts.size() ? starts[i + 1] : records.size();
         record->assign(records, starts[i], end - starts[i]);
         return true;
      }
   };
   // What the reads of one cartel gave.
   struct Cartel {
      bool cmdlineRead = false;
      KEL_Status cmdlineStatus = KEL_STATUS_OK;
      std::string cmdline;
      Listed fds, maps;
   };
   std::unordered_map<int64_t, Cartel> cartels;

   using ListedFn = Listed &(Impl::*)(int64_t);
   Listed &DescriptorsOf(int64_t pid);
   Listed &MappingsOf(int64_t pid);
   KEL_Status ListOfCartel(ListedFn of, std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status RecordOfCartel(ListedFn of, std::span<const KeyView> keys, std::string *r);
   void ReadTable();
   void ListTasks(Process &p);
   Process *FindProcess(int64_t pid);
   Process *CartelOf(int64_t pid);
   const Task *WorldOf(int64_t tid, const Process **process);
   void NumberNamespaces();
   void FindChildren();

   // --- PCI --------------------------------------------------------------
   struct PciFunction {
      unsigned seg = 0, bus = 0, slot = 0, func = 0;
      std::string name;  // "0000:00:1f.3"
      bool read = false;
      std::string header;
      // The first configLimit bytes of config asked for so far (reading
      // the configuration space is slow: the kernel reads the device).
      std::string config;
      size_t configLimit = 0;
   };
   bool pciListed = false;
   std::vector<PciFunction> pci;  // in key order
   bool modulesRead = false;
   std::vector<std::string> modules;  // module ID - 1 -> name
   bool slotsRead = false;
   std::map<std::string, uint32_t> physicalSlots;  // "0000:00:01" -> slot number

   void ListPciFunctions();
   PciFunction *FindPci(std::span<const KeyView> keys);
   void ReadPciFunction(PciFunction &f);
   const std::string &Config(PciFunction &f, size_t want);
   void ReadModules();
   void ReadSlots();

   // --- Interrupts -------------------------------------------------------
   struct Interrupt {
      int64_t cookie;
      std::vector<uint64_t> counts;
      std::vector<std::string> devices;
   };
   bool interruptsRead = false;
   uint32_t interruptCpus = 0;
   std::vector<Interrupt> interrupts;
   void ReadInterrupts();
   const Interrupt *FindInterrupt(std::span<const KeyView> keys);
   uint32_t Pcpus();

   // --- ACPI -------------------------------------------------------------
   struct AcpiTable {
      std::string name;
      bool read = false, readable = false;
      std::string bytes;
   };
   bool acpiListed = false;
   std::vector<AcpiTable> acpi;
   void ListAcpi();
   AcpiTable *FindAcpi(std::span<const KeyView> keys);

   // --- Mounts -----------------------------------------------------------
   bool mountsRead = false;
   std::vector<std::string> ramdisks;  // mount points as /proc/self/mounts writes them
   void ReadMounts();

   // --- The in-memory root file system of vdu ------------------------------
   // The tmpfs or ramfs the first path asked about lies on, chosen at that
   // first lstat, and the inodes met on it since.
   struct Inode {
      uint64_t size;
      std::string name;
   };
   bool rootChosen = false, haveRoot = false;
   dev_t rootDevice = 0;
   std::string rootRamdisk;  // its mount point, as vdf names the ramdisk
   std::unordered_map<uint64_t, Inode> inodes;
   void ChooseRoot(dev_t device);

   // --- Listers ----------------------------------------------------------
   KEL_Status ListWorlds(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListCartels(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListChildren(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListDescriptors(std::span<const KeyView> keys, std::vector<Key> *out) {
      return ListOfCartel(&Impl::DescriptorsOf, keys, out);
   }
   KEL_Status ListMappings(std::span<const KeyView> keys, std::vector<Key> *out) {
      return ListOfCartel(&Impl::MappingsOf, keys, out);
   }
   KEL_Status ListPci(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListModules(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListInterrupts(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListInterruptCpus(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListInterruptDevices(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListAcpiTables(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListAcpiBuffers(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListRamdisks(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListGroups(std::span<const KeyView> keys, std::vector<Key> *out);
   KEL_Status ListNothing(std::span<const KeyView> keys, std::vector<Key> *out);

   // --- Readers ----------------------------------------------------------
   KEL_Status ReadWorldName(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadWorldInfo(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadSummary(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadAffinity(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadStateTimes(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadCommandLine(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadChild(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadDescriptor(std::span<const KeyView> keys, std::string *r) {
      return RecordOfCartel(&Impl::DescriptorsOf, keys, r);
   }
   KEL_Status ReadMapping(std::span<const KeyView> keys, std::string *r) {
      return RecordOfCartel(&Impl::MappingsOf, keys, r);
   }
   KEL_Status ReadPciHeader(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadPciConfig(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadPciExtConfig(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadModule(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadCpuInfo(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadInterruptUsage(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadInterruptCount(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadAcpiBuffer(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadClock(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadVersion(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadBootCmdLine(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadZeros(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadRamdisk(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadInode(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadUptime(std::span<const KeyView> keys, std::string *r);
   KEL_Status ReadPcpus(std::span<const KeyView> keys, std::string *r);
   template <int Minutes>
   KEL_Status ReadLoad(std::span<const KeyView> keys, std::string *r);

   struct Lister {
      std::string_view level;
      ListFn list;
   };
   struct Reader {
      std::string_view path;
      ReadFn read;
   };
   static const Lister kListers[];
   static const Reader kReaders[];
   // kReaders by node number, made once.
   std::vector<ReadFn> readers;
};

// The mapping's two tables.  Paths are the node table's; a level or node
// missing here has nothing on Linux (boot option file contents, tardisk and
// inode statistics).
const LinuxTree::Impl::Lister LinuxTree::Impl::kListers[] = {
   {"world/#", &Impl::ListWorlds},
   {"sched/Vcpus/#", &Impl::ListWorlds},
   {"userworld/cartel/#", &Impl::ListCartels},
   {"userworld/cartel/#/child/#", &Impl::ListChildren},
   {"userworld/cartel/#/fd/fds/#", &Impl::ListDescriptors},
   {"userworld/cartel/#/mem/mmaps/#", &Impl::ListMappings},
   {"hardware/pci/seg/#", &Impl::ListPci},
   {"hardware/pci/seg/#/bus/#", &Impl::ListPci},
   {"hardware/pci/seg/#/bus/#/slot/#", &Impl::ListPci},
   {"hardware/pci/seg/#/bus/#/slot/#/func/#", &Impl::ListPci},
   {"system/modules/#", &Impl::ListModules},
   {"hardware/interrupts/cookieList/#", &Impl::ListInterrupts},
   {"hardware/interrupts/cookieList/#/PCPU/#", &Impl::ListInterruptCpus},
   {"hardware/interrupts/cookieList/#/ORXDevices/$", &Impl::ListInterruptDevices},
   {"hardware/acpi/tables/#", &Impl::ListAcpiTables},
   {"hardware/acpi/tables/#/buffers/#", &Impl::ListAcpiBuffers},
   {"system/bootOptionFiles/$", &Impl::ListNothing},
   {"system/corafs/tardisks/$", &Impl::ListNothing},
   {"system/corafs/ramdisks/$", &Impl::ListRamdisks},
   {"system/corafs/inodes/#", &Impl::ListNothing},
   {"sched/groups/#", &Impl::ListGroups},
};

const LinuxTree::Impl::Reader LinuxTree::Impl::kReaders[] = {
   {"world/#/name", &Impl::ReadWorldName},
   {"world/#/info", &Impl::ReadWorldInfo},
   {"sched/Vcpus/#/stats/summaryStats", &Impl::ReadSummary},
   {"sched/Vcpus/#/stats/affinity", &Impl::ReadAffinity},
   {"sched/Vcpus/#/stats/stateTimes", &Impl::ReadStateTimes},
   {"userworld/cartel/#/cmdline", &Impl::ReadCommandLine},
   {"userworld/cartel/#/child/#", &Impl::ReadChild},
   {"userworld/cartel/#/fd/fds/#", &Impl::ReadDescriptor},
   {"userworld/cartel/#/mem/mmaps/#", &Impl::ReadMapping},
   {"hardware/pci/seg/#/bus/#/slot/#/func/#/pciConfigHeader", &Impl::ReadPciHeader},
   {"hardware/pci/seg/#/bus/#/slot/#/func/#/pciConfigSpace", &Impl::ReadPciConfig},
   {"hardware/pci/seg/#/bus/#/slot/#/func/#/pciExtConfigSpace", &Impl::ReadPciExtConfig},
   {"system/modules/#/general", &Impl::ReadModule},
   {"hardware/cpu/cpuInfo", &Impl::ReadCpuInfo},
   {"hardware/interrupts/cookieList/#/UsageStatus", &Impl::ReadInterruptUsage},
   {"hardware/interrupts/cookieList/#/PCPU/#", &Impl::ReadInterruptCount},
   {"hardware/acpi/tables/#/buffers/#", &Impl::ReadAcpiBuffer},
   {"hardware/chipset/rtc", &Impl::ReadClock},
   {"system/version", &Impl::ReadVersion},
   {"system/bootOption", &Impl::ReadZeros},
   {"system/bootCmdLine", &Impl::ReadBootCmdLine},
   {"system/bootMAC", &Impl::ReadZeros},
   {"system/corafs/ramdisks/$/stats", &Impl::ReadRamdisk},
   {"system/corafs/inodes/#/stats", &Impl::ReadInode},
   {"system/ntpclock/upTime", &Impl::ReadUptime},
   {"sched/globalStats/numPcpus", &Impl::ReadPcpus},
   {"sched/groups/#/stats/cpuStatsDir/cpuLoadHistory/cpuLoadHistory1MinInPct", &Impl::ReadLoad<1>},
   {"sched/groups/#/stats/cpuStatsDir/cpuLoadHistory/cpuLoadHistory5MinInPct", &Impl::ReadLoad<5>},
   {"sched/groups/#/stats/cpuStatsDir/cpuLoadHistory/cpuLoadHistory15MinInPct", &Impl::ReadLoad<15>},
};

// --- Processes --------------------------------------------------------------

void LinuxTree::Impl::ReadTable() {
   if (tableRead) return;
   tableRead = true;
   Dir proc(opendir("/proc"));
   if (proc.dir == nullptr) {
      Skip("processes: /proc cannot be read");
      return;
   }
   std::string text;
   for (int64_t pid : NumberedEntries(proc.dir)) {
      char path[48];
      std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
      Process p;
      p.pid = pid;
      if (!ReadProc(path, &text, 4096) || !ParseStat(text, &p.stat)) {
         NoteEnded(pid);
         continue;
      }
      p.kernel = (p.stat.flags & kKernelThread) != 0;
      // A zombie leader whose other threads still run stays a process;
      // one alone in its task folder is only its parent's zombie child.
      if (!p.kernel && IsZombieState(p.stat.state)) {
         ListTasks(p);
         if (p.tasksGone) {
            NoteEnded(pid);
            continue;
         }
         p.zombie = p.tids.size() <= 1;
      }
      byPid[pid] = uint32_t(processes.size());
      processes.push_back(std::move(p));
   }
}

void LinuxTree::Impl::ListTasks(Process &p) {
   if (p.tasksListed) return;
   p.tasksListed = true;
   // A process of one thread has no other task to list (a zombie leader
   // counts only its running threads, so its folder is read).
   if (p.stat.threads == 1 && !IsZombieState(p.stat.state)) {
      p.tids = {p.pid};
      return;
   }
   char path[48];
   std::snprintf(path, sizeof path, "/proc/%lld/task", static_cast<long long>(p.pid));
   Dir tasks(opendir(path));
   if (tasks.dir == nullptr) {
      p.tasksGone = true;
      return;
   }
   p.tids = NumberedEntries(tasks.dir);
}

LinuxTree::Impl::Process *LinuxTree::Impl::FindProcess(int64_t pid) {
   ReadTable();
   auto it = byPid.find(pid);
   return it == byPid.end() ? nullptr : &processes[it->second];
}

// The process of a cartel key: a user process of the table that is not a zombie.
LinuxTree::Impl::Process *LinuxTree::Impl::CartelOf(int64_t pid) {
   Process *p = FindProcess(pid);
   return p == nullptr || p->kernel || p->zombie ? nullptr : p;
}

// The task a world key names, read once, and its process; null when the
// tree has no such world or it has ended since it was listed.
const LinuxTree::Impl::Task *LinuxTree::Impl::WorldOf(int64_t tid, const Process **process) {
   ReadTable();
   auto owner = ownerOfTask.find(tid);
   Process *p = FindProcess(owner != ownerOfTask.end() ? owner->second : tid);
   if (p == nullptr || p->zombie) return nullptr;
   *process = p;
   Task &t = tasks[tid];
   if (!t.read) {
      t.read = true;
      char path[64];
      std::snprintf(path, sizeof path, "/proc/%lld/task/%lld/stat", static_cast<long long>(p->pid),
                    static_cast<long long>(tid));
      t.ok = ReadProc(path, &text, 4096) && ParseStat(text, &t.stat);
      // A zombie thread has ended, unless it is a leader whose other
      // threads still run.
      if (t.ok && IsZombieState(t.stat.state) && !p->kernel) {
         if (tid == p->pid) ListTasks(*p);
         t.ok = tid == p->pid && p->tids.size() > 1;
      }
   }
   if (!t.ok) {
      InstanceEnded(p->pid, tid);
      return nullptr;
   }
   return &t;
}

// Userspace IDs: 1 for the PID namespace of /proc's PID 1, then 2, 3, ...
// for the others in the order of their first process.  A namespace is
// named by the ns/pid link; where the link cannot be read, NSpid in the
// status file (which every user may read) gives the depth, and a process
// that is not its namespace's first one shares its parent's namespace when
// the parent is as deep.  Those placings are judged, and counted.
void LinuxTree::Impl::NumberNamespaces() {
   if (namespacesNumbered) return;
   namespacesNumbered = true;
   ReadTable();
   const size_t n = processes.size();
   struct Place {
      std::string link;
      unsigned depth = 1;
      bool user = false;
   };
   std::vector<Place> places(n);
   std::vector<size_t> group(n + 1);  // union-find; n stands for /proc's namespace
   std::iota(group.begin(), group.end(), size_t(0));
   auto find = [&](size_t i) {
      while (group[i] != i) i = group[i] = group[group[i]];
      return i;
   };
   auto unite = [&](size_t a, size_t b) {
      a = find(a), b = find(b);
      if (a != b) group[std::max(a, b)] = std::min(a, b);
   };

   char link[128];
   std::string rootLink;
   if (ssize_t len = readlink("/proc/1/ns/pid", link, sizeof link); len > 0) rootLink.assign(link, size_t(len));
   std::unordered_map<std::string, size_t> firstWithLink;
   std::string status;
   for (size_t i = 0; i < n; i++) {
      Process &p = processes[i];
      if (p.kernel || p.zombie) continue;
      Place &place = places[i];
      place.user = true;
      char path[48];
      std::snprintf(path, sizeof path, "/proc/%lld/ns/pid", static_cast<long long>(p.pid));
      if (ssize_t len = readlink(path, link, sizeof link); len > 0) place.link.assign(link, size_t(len));
      p.namespaceInit = p.pid == 1;
      if (p.pid != 1 && (place.link.empty() || place.link != rootLink)) {
         // NSpid: the process's ID in each namespace, outermost first.
         std::snprintf(path, sizeof path, "/proc/%lld/status", static_cast<long long>(p.pid));
         std::string_view nspid = ReadProc(path, &status, 1 << 16) ? StatusField(status, "NSpid") : "";
         place.depth = 1 + unsigned(std::count(nspid.begin(), nspid.end(), '\t'));
         size_t tab = nspid.rfind('\t');
         p.namespaceInit = place.depth > 1 && (tab == std::string_view::npos ? nspid : nspid.substr(tab + 1)) == "1";
         if (place.depth == 1 && rootLink.empty()) rootLink = place.link;
      }
      if (place.depth == 1) unite(i, n);
      if (!place.link.empty()) {
         auto [it, first] = firstWithLink.emplace(place.link, i);
         if (!first) unite(i, it->second);
      }
   }
   unsigned judged = 0, untold = 0;
   for (size_t i = 0; i < n; i++) {
      const Place &place = places[i];
      if (!place.user || place.depth == 1 || processes[i].namespaceInit) continue;
      auto parent = byPid.find(processes[i].stat.ppid);
      bool sameDepth = parent != byPid.end() && places[parent->second].user &&
                       places[parent->second].depth == place.depth;
      if (sameDepth && (place.link.empty() || places[parent->second].link.empty())) unite(i, parent->second);
      if (place.link.empty()) (sameDepth ? judged : untold)++;
   }
   if (judged > 0) Skip("processes placed in their parent's PID namespace (their ns/pid link is unreadable)", judged);
   if (untold > 0) Skip("processes whose PID namespace could not be told (their ns/pid link is unreadable)", untold);

   std::unordered_map<size_t, uint32_t> numbers{{find(n), 1}};
   for (size_t i = 0; i < n; i++) {
      if (!places[i].user) continue;
      auto [it, added] = numbers.emplace(find(i), uint32_t(numbers.size() + 1));
      processes[i].userspace = it->second;
   }
}

void LinuxTree::Impl::FindChildren() {
   if (childrenFound) return;
   childrenFound = true;
   ReadTable();
   for (uint32_t i = 0; i < processes.size(); i++)
      if (!processes[i].kernel) childrenOf[processes[i].stat.ppid].push_back(i);
}

KEL_Status LinuxTree::Impl::ListWorlds(std::span<const KeyView>, std::vector<Key> *out) {
   ReadTable();
   for (Process &p : processes) {
      if (p.zombie) continue;
      ListTasks(p);
      if (p.tasksGone) {
         NoteEnded(p.pid);
         continue;
      }
      for (int64_t tid : p.tids) {
         out->push_back(IntKey(tid));
         ownerOfTask[tid] = p.pid;
      }
   }
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ListCartels(std::span<const KeyView>, std::vector<Key> *out) {
   ReadTable();
   for (const Process &p : processes)
      if (!p.kernel && !p.zombie) out->push_back(IntKey(p.pid));
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ListChildren(std::span<const KeyView> keys, std::vector<Key> *out) {
   int64_t k[1];
   if (!IntKeys(keys, k) || CartelOf(k[0]) == nullptr) return KEL_STATUS_NO_CARTEL;
   FindChildren();
   auto it = childrenOf.find(k[0]);
   if (it != childrenOf.end())
      for (uint32_t i : it->second) out->push_back(IntKey(processes[i].pid));
   return KEL_STATUS_OK;
}

// A cartel's descriptors: read once, with their records.
LinuxTree::Impl::Listed &LinuxTree::Impl::DescriptorsOf(int64_t pid) {
   Listed &fds = cartels[pid].fds;
   if (!fds.read) {
      fds.read = true;
      char path[48];
      std::snprintf(path, sizeof path, "/proc/%lld/fd", static_cast<long long>(pid));
      Dir dir(opendir(path));
      bool closedSome = false, denied = false;
      if (dir.dir == nullptr) {
         fds.status = Gone(errno) ? KEL_Status(KEL_STATUS_NO_CARTEL) : kDenied;
         denied = !Gone(errno);
      } else {
         // A descriptor closed meanwhile is passed over; one whose link
         // cannot be read makes the listing fail, as an unreadable folder does.
         for (int64_t fd : NumberedEntries(dir.dir)) {
            char name[24], target[2048];
            std::snprintf(name, sizeof name, "%lld", static_cast<long long>(fd));
            ssize_t n = readlinkat(dirfd(dir.dir), name, target, sizeof target - 1);
            if (n < 0 && Gone(errno)) {
               closedSome = true;
               continue;
            }
            if (n < 0) {
               denied = true;
               break;
            }
            // A pipe's and a socket's link text says what they are; any
            // other target is asked (through the link).
            std::string_view link(target, size_t(n));
            struct stat st;
            const char *type = link.starts_with("pipe:[")     ? "FIFO"
                               : link.starts_with("socket:[") ? "SOCK"
                               : fstatat(dirfd(dir.dir), name, &st, 0) == 0 ? FdType(st.st_mode)
                                                                            : "UNKNOWN";
            std::string &r = record;
            r.assign(fdrec::kDescription, '\0');
            PutText(r, fdrec::kType, fdrec::kDescription - fdrec::kType, type);
            PutText(r, fdrec::kDescription, fdrec::kSize - fdrec::kDescription, std::string_view(target, size_t(n)));
            fds.Add(fd, r);
         }
         if (denied) fds.status = kDenied;
         // Every descriptor gone at once: the process has ended.
         if (!denied && closedSome && fds.keys.empty() && faccessat(dirfd(dir.dir), ".", F_OK, 0) != 0)
            fds.status = KEL_STATUS_NO_CARTEL;
      }
      if (denied) {
         fds = Listed{true, kDenied, {}, {}, {}};
         Skip("processes' open descriptors (permission denied)");
      }
      if (fds.status == KEL_STATUS_NO_CARTEL) NoteEnded(pid);
   }
   return fds;
}

// A cartel's mappings: /proc/PID/maps read once, with their records.
LinuxTree::Impl::Listed &LinuxTree::Impl::MappingsOf(int64_t pid) {
   Listed &maps = cartels[pid].maps;
   if (!maps.read) {
      maps.read = true;
      char path[48];
      std::snprintf(path, sizeof path, "/proc/%lld/maps", static_cast<long long>(pid));
      std::string &r = record;
      if (!ReadProc(path, &text, size_t(1) << 26)) {
         maps.status = Gone(errno) ? KEL_Status(KEL_STATUS_NO_CARTEL) : kDenied;
         if (maps.status == kDenied) Skip("processes' mappings (permission denied)");
         if (maps.status == KEL_STATUS_NO_CARTEL) NoteEnded(pid);
      }
      // A line: "start-end perms offset device inode   path", the path
      // (or pseudo name) empty for an anonymous mapping.
      std::string_view rest = text;
      size_t count = size_t(std::count(text.begin(), text.end(), '\n'));
      maps.keys.reserve(count);
      maps.starts.reserve(count);
      maps.records.reserve(text.size() + count * mmaprec::kDescription);
      for (int64_t index = 0; maps.status == KEL_STATUS_OK && !rest.empty();) {
         std::string_view line = rest.substr(0, rest.find('\n'));
         rest.remove_prefix(std::min(rest.size(), line.size() + 1));
         std::string_view range = NextWord(&line), perms = NextWord(&line);
         NextWord(&line), NextWord(&line), NextWord(&line);
         std::string_view file = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
         size_t dash = range.find('-');
         uint64_t start, stop;
         if (dash == std::string_view::npos || perms.size() < 2 || !ParseNumber(range.substr(0, dash), 16, &start) ||
             !ParseNumber(range.substr(dash + 1), 16, &stop))
            continue;
         r.assign(mmaprec::kDescription, '\0');
         // Lengths beyond the 32-bit field are stored as 0xffffffff.
         uint64_t length = stop - start;
         PutU32(r, mmaprec::kLength, length > 0xffffffffu ? 0xffffffffu : uint32_t(length));
         PutU32(r, mmaprec::kKind, file.starts_with("/") ? kMapFile : kMapAnonymous);
         PutU32(r, mmaprec::kProt, (perms[0] == 'r' ? 1u : 0u) | (perms[1] == 'w' ? 2u : 0u));
         PutU32(r, mmaprec::kFd, uint32_t(-1));
         PutText(r, mmaprec::kDescription, mmaprec::kSize - mmaprec::kDescription, file);
         maps.Add(index++, r);
      }
   }
   return maps;
}

// A listing of a cartel's descriptors or mappings, and a record of it.
KEL_Status LinuxTree::Impl::ListOfCartel(ListedFn of, std::span<const KeyView> keys, std::vector<Key> *out) {
   int64_t k[1];
   if (!IntKeys(keys, k) || CartelOf(k[0]) == nullptr) return KEL_STATUS_NO_CARTEL;
   const Listed &listed = (this->*of)(k[0]);
   if (listed.status == KEL_STATUS_NO_CARTEL) InstanceEnded(k[0]);
   if (listed.status == KEL_STATUS_OK) *out = listed.keys;
   return listed.status;
}

KEL_Status LinuxTree::Impl::RecordOfCartel(ListedFn of, std::span<const KeyView> keys, std::string *r) {
   int64_t k[2];
   if (!IntKeys(keys, k) || CartelOf(k[0]) == nullptr) return KEL_STATUS_NO_CARTEL;
   const Listed &listed = (this->*of)(k[0]);
   if (listed.status == KEL_STATUS_NO_CARTEL) InstanceEnded(k[0]);
   if (listed.status != KEL_STATUS_OK) return listed.status;
   return listed.Find(k[1], r) ? KEL_Status(KEL_STATUS_OK) : KEL_Status(KEL_STATUS_NOT_FOUND);
}



KEL_Status LinuxTree::Impl::ReadWorldName(std::span<const KeyView> keys, std::string *r) {
   int64_t k[1];
   const Process *p;
   const Task *t = IntKeys(keys, k) ? WorldOf(k[0], &p) : nullptr;
   if (t == nullptr) return KEL_STATUS_NOT_FOUND;
   PutText(*r, 0, kWorldNameSize, t->stat.comm);
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadWorldInfo(std::span<const KeyView> keys, std::string *r) {
   int64_t k[1];
   const Process *p;
   const Task *t = IntKeys(keys, k) ? WorldOf(k[0], &p) : nullptr;
   if (t == nullptr) return KEL_STATUS_NOT_FOUND;
   NumberNamespaces();
   const int64_t tid = k[0];
   const bool leader = tid == p->pid;
   // Threads hang under their cartel; a leader under its parent, unless it
   // is the first of its namespace.  Kernel threads have no cartel.
   int64_t parent = p->kernel ? 0 : !leader ? p->pid : p->namespaceInit ? 0 : p->stat.ppid;
   r->assign(worldinfo::kSize, '\0');
   PutU32(*r, worldinfo::kWorldId, uint32_t(tid));
   PutU32(*r, worldinfo::kUserspaceId, p->userspace);
   PutU32(*r, worldinfo::kCartelId, p->kernel ? 0 : uint32_t(p->pid));
   PutU32(*r, worldinfo::kParentCartelId, uint32_t(parent));
   PutU32(*r, worldinfo::kProcessGroupId, uint32_t(t->stat.pgrp));
   PutU32(*r, worldinfo::kSessionId, uint32_t(t->stat.session));
   PutU32(*r, worldinfo::kTypeBits, (p->kernel ? kSystemWorld : kUserWorld) | (leader ? 0 : kCloneWorld));
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadSummary(std::span<const KeyView> keys, std::string *r) {
   int64_t k[1];
   const Process *p;
   const Task *t = IntKeys(keys, k) ? WorldOf(k[0], &p) : nullptr;
   if (t == nullptr) return KEL_STATUS_NOT_FOUND;
   uint32_t run, wait;
   States(t->stat.state, &run, &wait);
   r->assign(summarystats::kWaitState + 4, '\0');
   PutU32(*r, summarystats::kRunState, run);
   PutU32(*r, summarystats::kWaitState, wait);
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadAffinity(std::span<const KeyView> keys, std::string *r) {
   int64_t k[1];
   const Process *p;
   if (!IntKeys(keys, k) || WorldOf(k[0], &p) == nullptr) return KEL_STATUS_NOT_FOUND;
   Task &t = tasks[k[0]];
   if (!t.affinityRead) {
      t.affinityRead = true;
      t.affinityOk = Affinity(k[0], &t.affinity);
   }
   if (!t.affinityOk) {
      InstanceEnded(p->pid, k[0]);
      return KEL_STATUS_NOT_FOUND;
   }
   PutText(*r, affinity::kText, affinity::kSize, t.affinity);
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadStateTimes(std::span<const KeyView> keys, std::string *r) {
   int64_t k[1];
   const Process *p;
   const Task *t = IntKeys(keys, k) ? WorldOf(k[0], &p) : nullptr;
   if (t == nullptr) return KEL_STATUS_NOT_FOUND;
   static const long ticks = sysconf(_SC_CLK_TCK) > 0 ? sysconf(_SC_CLK_TCK) : 100;
   r->assign(statetimes::kSize, '\0');
   PutU64(*r, statetimes::kUsedTime, (t->stat.utime + t->stat.stime) * 1000000 / uint64_t(ticks));
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadCommandLine(std::span<const KeyView> keys, std::string *r) {
   int64_t k[1];
   const Process *p = IntKeys(keys, k) ? CartelOf(k[0]) : nullptr;
   if (p == nullptr) return KEL_STATUS_NO_CARTEL;
   Cartel &c = cartels[k[0]];
   if (!c.cmdlineRead) {
      c.cmdlineRead = true;
      char path[48];
      std::snprintf(path, sizeof path, "/proc/%lld/cmdline", static_cast<long long>(k[0]));
      std::string &raw = text, stat;
      Stat now;
      if (!ReadProc(path, &raw, 1 << 16)) {
         c.cmdlineStatus = KEL_STATUS_NO_CARTEL;
      } else if (Trimmed(raw).empty()) {
         // No arguments: a process that has no command line of its own, a
         // zombie leader whose other threads still run (they share its
         // command line), or one that has ended since it was listed.
         std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(k[0]));
         if (!ReadProc(path, &stat, 4096) || !ParseStat(stat, &now)) {
            c.cmdlineStatus = KEL_STATUS_NO_CARTEL;
         } else if (IsZombieState(now.state)) {
            Process &process = *CartelOf(k[0]);
            ListTasks(process);
            auto other = std::find_if(process.tids.begin(), process.tids.end(), [&](int64_t t) { return t != k[0]; });
            std::snprintf(path, sizeof path, "/proc/%lld/task/%lld/cmdline", static_cast<long long>(k[0]),
                          static_cast<long long>(other != process.tids.end() ? *other : k[0]));
            if (other == process.tids.end() || !ReadProc(path, &raw, 1 << 16)) c.cmdlineStatus = KEL_STATUS_NO_CARTEL;
         }
      }
      if (c.cmdlineStatus == KEL_STATUS_OK) c.cmdline = CommandLineFrom(raw, p->stat.comm);
   }
   if (c.cmdlineStatus != KEL_STATUS_OK) {
      InstanceEnded(k[0]);
      return c.cmdlineStatus;
   }
   PutText(*r, 0, kCmdlineSize, c.cmdline);
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadChild(std::span<const KeyView> keys, std::string *r) {
   int64_t k[2];
   if (!IntKeys(keys, k) || CartelOf(k[0]) == nullptr) return KEL_STATUS_NO_CARTEL;
   const Process *child = FindProcess(k[1]);
   if (child == nullptr || child->kernel || child->stat.ppid != k[0]) return KEL_STATUS_NOT_FOUND;
   r->assign(cartelchild::kSize, '\0');
   PutU32(*r, cartelchild::kState, child->zombie ? cartelchild::kZombie : 0);
   return KEL_STATUS_OK;
}

// --- PCI --------------------------------------------------------------------

void LinuxTree::Impl::ListPciFunctions() {
   if (pciListed) return;
   pciListed = true;
   Dir devices(opendir("/sys/bus/pci/devices"));
   if (devices.dir == nullptr) {
      Skip("PCI: the machine has no PCI functions in /sys/bus/pci/devices");
      return;
   }
   while (dirent *e = readdir(devices.dir)) {
      PciFunction f;
      char extra;
      if (std::sscanf(e->d_name, "%x:%x:%x.%x%c", &f.seg, &f.bus, &f.slot, &f.func, &extra) != 4) continue;
      f.name = e->d_name;
      pci.push_back(std::move(f));
   }
   std::sort(pci.begin(), pci.end(), [](const PciFunction &a, const PciFunction &b) {
      return std::tie(a.seg, a.bus, a.slot, a.func) < std::tie(b.seg, b.bus, b.slot, b.func);
   });
   if (pci.empty()) Skip("PCI: the machine has no PCI functions");
}

LinuxTree::Impl::PciFunction *LinuxTree::Impl::FindPci(std::span<const KeyView> keys) {
   int64_t k[4];
   if (!IntKeys(keys, k)) return nullptr;
   ListPciFunctions();
   for (PciFunction &f : pci)
      if (f.seg == k[0] && f.bus == k[1] && f.slot == k[2] && f.func == k[3]) return &f;
   return nullptr;
}

void LinuxTree::Impl::ReadModules() {
   if (modulesRead) return;
   modulesRead = true;
   std::string text;
   if (!ReadFile("/proc/modules", &text)) {
      Skip("modules: /proc/modules cannot be read");
      return;
   }
   for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string_view line = std::string_view(text).substr(at, end - at);
      at = end + 1;
      std::string_view name = line.substr(0, line.find(' '));
      if (!name.empty()) modules.emplace_back(name);
   }
}

// Physical slots: /sys/bus/pci/slots/<number>/address is "0000:00:01".
void LinuxTree::Impl::ReadSlots() {
   if (slotsRead) return;
   slotsRead = true;
   Dir d(opendir("/sys/bus/pci/slots"));
   while (d.dir != nullptr) {
      dirent *e = readdir(d.dir);
      if (e == nullptr) break;
      uint64_t number;
      std::string address, path = std::string(e->d_name) + "/address";
      if (ParseNumber(e->d_name, 10, &number) && number <= UINT32_MAX && ReadAt(dirfd(d.dir), path.c_str(), &address, 64))
         physicalSlots[std::string(Trimmed(address))] = uint32_t(number);
   }
}

// A number in a sysfs file ("0x8086\n"); fallback when it is unreadable or no number.
uint64_t SysfsNumber(int dir, const char *name, int base, uint64_t fallback) {
   std::string text;
   uint64_t value;
   return ReadAt(dir, name, &text, 64) && ParseNumber(Trimmed(text), base, &value) ? value : fallback;
}

// The first entry of a folder that does not start with a dot, or empty.
std::string FirstEntry(int dir, const char *name) {
   Dir d = OpenDirAt(dir, name);
   while (d.dir != nullptr) {
      dirent *e = readdir(d.dir);
      if (e == nullptr) break;
      if (e->d_name[0] != '.') return e->d_name;
   }
   return {};
}

// The interface a function carries: net/NAME or block/NAME in its own
// folder, or one level deeper below a virtio device (virtio0/net/eth0).
std::string DeviceName(int dev) {
   for (const char *kind : {"net", "block"})
      if (std::string name = FirstEntry(dev, kind); !name.empty()) return name;
   Dir d = OpenDirAt(dev, ".");
   while (d.dir != nullptr) {
      dirent *e = readdir(d.dir);
      if (e == nullptr) break;
      if (std::strncmp(e->d_name, "virtio", 6) != 0) continue;
      Fd virtio(openat(dev, e->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (virtio.fd < 0) continue;
      for (const char *kind : {"net", "block"})
         if (std::string name = FirstEntry(virtio.fd, kind); !name.empty()) return name;
   }
   return {};
}

void LinuxTree::Impl::ReadPciFunction(PciFunction &f) {
   if (f.read) return;
   f.read = true;
   char path[64];
   std::snprintf(path, sizeof path, "/sys/bus/pci/devices/%s", f.name.c_str());
   Fd dev(open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
   if (dev.fd < 0) return;
   // The header's bytes lie in the first 64 of the configuration space.
   const std::string &config = Config(f, 64);
   auto cfg = [&](size_t at) { return at < config.size() ? uint8_t(config[at]) : uint8_t(0); };

   std::string &r = f.header;
   r.assign(pcirecord::kSize, '\0');
   PutU16(r, pcirecord::kVendor, uint16_t(SysfsNumber(dev.fd, "vendor", 16, 0xffff)));
   PutU16(r, pcirecord::kDevice, uint16_t(SysfsNumber(dev.fd, "device", 16, 0xffff)));
   PutU16(r, pcirecord::kSubvendor, uint16_t(SysfsNumber(dev.fd, "subsystem_vendor", 16, 0)));
   PutU16(r, pcirecord::kSubdevice, uint16_t(SysfsNumber(dev.fd, "subsystem_device", 16, 0)));
   PutU16(r, pcirecord::kClassCode, uint16_t(SysfsNumber(dev.fd, "class", 16, 0) >> 8));
   uint64_t irq = SysfsNumber(dev.fd, "irq", 10, 0);
   uint8_t pin = cfg(0x3d);
   r[pcirecord::kIsaIrq] = char(cfg(0x3c));
   r[pcirecord::kIrq] = char(irq > 0 && irq < 0xff ? uint8_t(irq) : 0xff);
   r[pcirecord::kVector] = 0;
   r[pcirecord::kIntPin] = char(pin > 0 ? pin - 1 : 0);
   uint8_t headerType = cfg(0x0e) & 0x7f;
   bool bridge = headerType == 1 || headerType == 2;
   r[pcirecord::kSpawnedBus] = char(bridge ? cfg(0x19) : 0);
   r[pcirecord::kIrqFlags] =
      char((pin != 0 && irq != 0 ? pcirecord::kIrqValid : 0) | (bridge ? pcirecord::kSpawnsBus : 0));
   char link[512];
   ssize_t n = readlinkat(dev.fd, "driver/module", link, sizeof link - 1);
   uint32_t module = 0;
   if (n > 0) {
      std::string_view target(link, size_t(n));
      ReadModules();
      auto it = std::find(modules.begin(), modules.end(), target.substr(target.rfind('/') + 1));
      if (it != modules.end()) module = uint32_t(it - modules.begin()) + 1;
   }
   PutU32(r, pcirecord::kModuleId, module);
   PutText(r, pcirecord::kDeviceName, pcirecord::kDeviceNameWidth, DeviceName(dev.fd));
   ReadSlots();
   char address[16];
   std::snprintf(address, sizeof address, "%04x:%02x:%02x", f.seg, f.bus, f.slot);
   if (auto it = physicalSlots.find(address); it != physicalSlots.end()) PutU32(r, pcirecord::kPhysSlot, it->second);
}

const std::string &LinuxTree::Impl::Config(PciFunction &f, size_t want) {
   if (f.configLimit < want) {
      f.configLimit = want;
      std::string path = "/sys/bus/pci/devices/" + f.name + "/config";
      if (!ReadFile(path.c_str(), &f.config, want)) f.config.clear();
      if (want == pciconfigspace::kSize && f.config.size() < want)
         Skip("PCI functions' configuration spaces (only root reads past the first 64 bytes)");
   }
   return f.config;
}

// A PCI level below the given keys: the functions are in key order, so
// the next level's numbers come sorted and a repeated one follows itself.
KEL_Status LinuxTree::Impl::ListPci(std::span<const KeyView> keys, std::vector<Key> *out) {
   int64_t k[3] = {};
   if (keys.size() > 3) return KEL_STATUS_NOT_FOUND;
   for (size_t i = 0; i < keys.size(); i++) {
      if (keys[i].kind == KEL_PARAM_STRING) return KEL_STATUS_NOT_FOUND;
      k[i] = int64_t(keys[i].value);
   }
   ListPciFunctions();
   for (const PciFunction &f : pci) {
      const int64_t levels[4] = {f.seg, f.bus, f.slot, f.func};
      if (!std::equal(k, k + keys.size(), levels)) continue;
      int64_t next = levels[keys.size()];
      if (out->empty() || int64_t(out->back().value) != next) out->push_back(IntKey(next));
   }
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadPciHeader(std::span<const KeyView> keys, std::string *r) {
   PciFunction *f = FindPci(keys);
   if (f == nullptr) return KEL_STATUS_NOT_FOUND;
   ReadPciFunction(*f);
   if (f->header.empty()) return KEL_STATUS_NOT_FOUND;
   *r = f->header;
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadPciConfig(std::span<const KeyView> keys, std::string *r) {
   PciFunction *f = FindPci(keys);
   if (f == nullptr) return KEL_STATUS_NOT_FOUND;
   const std::string &config = Config(*f, pciconfigspace::kSize);
   if (config.size() < pciconfigspace::kSize) return KEL_STATUS_NOT_FOUND;
   r->assign(config, 0, pciconfigspace::kSize);
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadPciExtConfig(std::span<const KeyView> keys, std::string *r) {
   PciFunction *f = FindPci(keys);
   if (f == nullptr) return KEL_STATUS_NOT_FOUND;
   const std::string &config = Config(*f, pciextconfigspace::kSize);
   if (config.size() < pciextconfigspace::kSize) return KEL_STATUS_NOT_FOUND;
   *r = config;
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ListModules(std::span<const KeyView>, std::vector<Key> *out) {
   ReadModules();
   for (size_t i = 0; i < modules.size(); i++) out->push_back(IntKey(int64_t(i) + 1));
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadModule(std::span<const KeyView> keys, std::string *r) {
   int64_t k[1];
   ReadModules();
   if (!IntKeys(keys, k) || k[0] < 1 || uint64_t(k[0]) > modules.size()) return KEL_STATUS_NOT_FOUND;
   r->assign(modulerecord::kSize, '\0');
   PutText(*r, modulerecord::kName, modulerecord::kNameWidth, modules[size_t(k[0]) - 1]);
   PutU32(*r, modulerecord::kId, uint32_t(k[0]));
   return KEL_STATUS_OK;
}

// --- Interrupts ---------------------------------------------------------------

uint32_t LinuxTree::Impl::Pcpus() {
   static const long online = sysconf(_SC_NPROCESSORS_ONLN);
   return online > 0 ? uint32_t(online) : 1;
}

void LinuxTree::Impl::ReadInterrupts() {
   if (interruptsRead) return;
   interruptsRead = true;
   std::string text;
   if (!ReadFile("/proc/interrupts", &text)) {
      Skip("interrupts: /proc/interrupts cannot be read");
      return;
   }
   size_t at = text.find('\n');
   std::string_view header = std::string_view(text).substr(0, at);
   for (size_t i = header.find("CPU"); i != std::string_view::npos; i = header.find("CPU", i + 3)) interruptCpus++;
   while (at != std::string::npos && at + 1 < text.size()) {
      size_t end = text.find('\n', at + 1);
      std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      at = end;
      size_t first = line.find_first_not_of(' '), colon = line.find(':');
      uint64_t irq;
      // NMI, LOC, ERR and the other named lines are left out.
      if (first == std::string::npos || colon == std::string::npos ||
          !ParseNumber(std::string_view(line).substr(first, colon - first), 10, &irq) || irq > uint64_t(INT64_MAX))
         continue;
      Interrupt entry{int64_t(irq), {}, {}};
      char *rest = line.data() + colon + 1;
      for (uint32_t c = 0; c < interruptCpus; c++) {
         char *next;
         unsigned long long count = std::strtoull(rest, &next, 10);
         if (next == rest) break;
         rest = next;
         entry.counts.push_back(count);
      }
      // After the counts: the chip, the hardware IRQ and trigger
      // ("2-edge"), then the device names separated by ", ".
      std::vector<std::string> words;
      for (char *w = std::strtok(rest, " "); w != nullptr; w = std::strtok(nullptr, " ")) words.push_back(w);
      size_t firstName = 1;
      for (size_t i = 1; i < words.size(); i++)
         if (words[i].find('-') != std::string::npos) {
            firstName = i + 1;
            break;
         }
      std::string joined;
      for (size_t i = firstName; i < words.size(); i++) joined += (i > firstName ? " " : "") + words[i];
      for (size_t s = 0; s < joined.size();) {
         size_t comma = joined.find(", ", s);
         std::string name = joined.substr(s, comma == std::string::npos ? std::string::npos : comma - s);
         if (!name.empty()) entry.devices.push_back(std::move(name));
         s = comma == std::string::npos ? joined.size() : comma + 2;
      }
      interrupts.push_back(std::move(entry));
   }
}

const LinuxTree::Impl::Interrupt *LinuxTree::Impl::FindInterrupt(std::span<const KeyView> keys) {
   int64_t k[1];
   if (!IntKeys(keys, k)) return nullptr;
   ReadInterrupts();
   for (const Interrupt &i : interrupts)
      if (i.cookie == k[0]) return &i;
   return nullptr;
}

KEL_Status LinuxTree::Impl::ListInterrupts(std::span<const KeyView>, std::vector<Key> *out) {
   ReadInterrupts();
   for (const Interrupt &i : interrupts) out->push_back(IntKey(i.cookie));
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ListInterruptCpus(std::span<const KeyView> keys, std::vector<Key> *out) {
   const Interrupt *i = FindInterrupt(keys);
   if (i == nullptr) return KEL_STATUS_NOT_FOUND;
   for (size_t c = 0; c < i->counts.size(); c++) out->push_back(IntKey(int64_t(c)));
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ListInterruptDevices(std::span<const KeyView> keys, std::vector<Key> *out) {
   const Interrupt *i = FindInterrupt(keys);
   if (i == nullptr) return KEL_STATUS_NOT_FOUND;
   for (const std::string &name : i->devices) out->push_back(TextKey(name));
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadInterruptUsage(std::span<const KeyView> keys, std::string *r) {
   const Interrupt *i = FindInterrupt(keys);
   if (i == nullptr) return KEL_STATUS_NOT_FOUND;
   r->assign(irqusage::kSize, '\0');
   (*r)[irqusage::kDeviceFlag] = char(i->devices.empty() ? 0 : 1);
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadInterruptCount(std::span<const KeyView> keys, std::string *r) {
   int64_t k[2];
   const Interrupt *i = IntKeys(keys, k) ? FindInterrupt(keys) : nullptr;
   if (i == nullptr || k[1] < 0 || uint64_t(k[1]) >= i->counts.size()) return KEL_STATUS_NOT_FOUND;
   r->assign(irqcount::kSize, '\0');
   PutU64(*r, irqcount::kCount, i->counts[size_t(k[1])]);
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadCpuInfo(std::span<const KeyView>, std::string *r) {
   ReadInterrupts();
   r->assign(cpuinfo::kSize, '\0');
   PutU32(*r, cpuinfo::kNumCpus, interruptCpus > 0 ? interruptCpus : Pcpus());
   return KEL_STATUS_OK;
}

// --- ACPI ---------------------------------------------------------------------

void LinuxTree::Impl::ListAcpi() {
   if (acpiListed) return;
   acpiListed = true;
   Dir d(opendir("/sys/firmware/acpi/tables"));
   if (d.dir == nullptr) {
      Skip("ACPI: the machine has no ACPI tables in /sys/firmware/acpi/tables");
      return;
   }
   // Names are a signature and, for a signature seen more than once, a
   // number from 1: order by signature, then number.
   std::vector<std::pair<std::string, uint64_t>> names;
   while (dirent *e = readdir(d.dir)) {
      struct stat st;
      if (e->d_name[0] == '.' || fstatat(dirfd(d.dir), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
      std::string name = e->d_name;
      uint64_t number = 0;
      if (name.size() > 4) ParseNumber(std::string_view(name).substr(4), 10, &number);
      names.push_back({name, number});
   }
   std::sort(names.begin(), names.end(), [](const auto &a, const auto &b) {
      int c = a.first.compare(0, 4, b.first, 0, 4);
      return c != 0 ? c < 0 : a.second < b.second;
   });
   for (auto &[name, number] : names) acpi.push_back(AcpiTable{std::move(name), false, false, {}});
}

LinuxTree::Impl::AcpiTable *LinuxTree::Impl::FindAcpi(std::span<const KeyView> keys) {
   int64_t k[1];
   ListAcpi();
   if (!IntKeys(keys, k) || k[0] < 0 || uint64_t(k[0]) >= acpi.size()) return nullptr;
   AcpiTable &t = acpi[size_t(k[0])];
   if (!t.read) {
      t.read = true;
      std::string path = "/sys/firmware/acpi/tables/" + t.name;
      t.readable = ReadFile(path.c_str(), &t.bytes);
      if (!t.readable) Skip("ACPI tables (permission denied; reading them needs root)");
   }
   return &t;
}

KEL_Status LinuxTree::Impl::ListAcpiTables(std::span<const KeyView>, std::vector<Key> *out) {
   ListAcpi();
   for (size_t i = 0; i < acpi.size(); i++) out->push_back(IntKey(int64_t(i)));
   return KEL_STATUS_OK;
}

// A table comes in pieces of at most acpibuffer::kDataMax bytes.
KEL_Status LinuxTree::Impl::ListAcpiBuffers(std::span<const KeyView> keys, std::vector<Key> *out) {
   const AcpiTable *t = FindAcpi(keys);
   if (t == nullptr) return KEL_STATUS_NOT_FOUND;
   if (!t->readable) return kDenied;
   size_t pieces = std::max<size_t>(1, (t->bytes.size() + acpibuffer::kDataMax - 1) / acpibuffer::kDataMax);
   for (size_t i = 0; i < pieces; i++) out->push_back(IntKey(int64_t(i)));
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadAcpiBuffer(std::span<const KeyView> keys, std::string *r) {
   int64_t k[2];
   const AcpiTable *t = IntKeys(keys, k) ? FindAcpi(keys) : nullptr;
   if (t == nullptr || !t->readable || k[1] < 0) return KEL_STATUS_NOT_FOUND;
   size_t at = size_t(k[1]) * acpibuffer::kDataMax;
   if (at > t->bytes.size() || (at == t->bytes.size() && at > 0)) return KEL_STATUS_NOT_FOUND;
   size_t n = std::min<size_t>(t->bytes.size() - at, acpibuffer::kDataMax);
   r->assign(acpibuffer::kData, '\0');
   std::memcpy(r->data(), t->name.data(), std::min<size_t>(4, t->name.size()));
   PutU32(*r, acpibuffer::kLength, uint32_t(n));
   r->append(t->bytes, at, n);
   return KEL_STATUS_OK;
}

// --- System -----------------------------------------------------------------

// The RTC when it can be read, else the system clock in UTC.
KEL_Status LinuxTree::Impl::ReadClock(std::span<const KeyView>, std::string *r) {
   struct tm now = {};
   bool haveRtc = false;
   if (Fd rtcFd(open("/dev/rtc0", O_RDONLY | O_CLOEXEC)); rtcFd.fd >= 0) {
      struct rtc_time rt = {};
      if (ioctl(rtcFd.fd, RTC_RD_TIME, &rt) == 0) {
         now.tm_hour = rt.tm_hour, now.tm_min = rt.tm_min, now.tm_sec = rt.tm_sec;
         now.tm_mday = rt.tm_mday, now.tm_mon = rt.tm_mon, now.tm_year = rt.tm_year;
         haveRtc = true;
      }
   }
   if (!haveRtc) {
      time_t t = time(nullptr);
      gmtime_r(&t, &now);
   }
   r->assign(rtc::kSize, '\0');
   PutU32(*r, rtc::kHours, uint32_t(now.tm_hour));
   PutU32(*r, rtc::kMinutes, uint32_t(now.tm_min));
   PutU32(*r, rtc::kSeconds, uint32_t(now.tm_sec));
   PutU32(*r, rtc::kDay, uint32_t(now.tm_mday));
   PutU32(*r, rtc::kMonth, uint32_t(now.tm_mon + 1));
   PutU32(*r, rtc::kYear, uint32_t(now.tm_year + 1900));
   return KEL_STATUS_OK;
}

// uname, and the distribution's name from /etc/os-release.
KEL_Status LinuxTree::Impl::ReadVersion(std::span<const KeyView>, std::string *r) {
   struct utsname u = {};
   uname(&u);
   std::string osRelease, pretty = "Linux";
   if (ReadFile("/etc/os-release", &osRelease, 1 << 16)) {
      size_t at = osRelease.find("PRETTY_NAME=");
      if (at != std::string::npos) {
         size_t end = osRelease.find('\n', at);
         pretty = osRelease.substr(at + 12, end == std::string::npos ? std::string::npos : end - at - 12);
         if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"') pretty = pretty.substr(1, pretty.size() - 2);
      }
   }
   r->assign(versioninfo::kSize, '\0');
   PutText(*r, versioninfo::kProduct, versioninfo::kProductWidth, u.sysname);
   PutText(*r, versioninfo::kVersion, versioninfo::kVersionWidth, u.release);
   PutText(*r, versioninfo::kLevel, versioninfo::kLevelWidth, pretty);
   PutText(*r, versioninfo::kUpdate, versioninfo::kUpdateWidth, "0");
   // The build number: "#12 SMP ..." in the kernel's version text.
   uint64_t build = 0;
   if (u.version[0] == '#') {
      std::string_view v(u.version + 1);
      ParseNumber(v.substr(0, v.find_first_not_of("0123456789")), 10, &build);
   }
   PutU32(*r, versioninfo::kBuild, uint32_t(build));
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadBootCmdLine(std::span<const KeyView>, std::string *r) {
   std::string text;
   ReadFile("/proc/cmdline", &text, bootcmdline::kSize);
   r->clear();
   PutText(*r, 0, bootcmdline::kSize, Trimmed(text));
   return KEL_STATUS_OK;
}

// Linux has no boot switches or boot MAC: records of zeros.
KEL_Status LinuxTree::Impl::ReadZeros(std::span<const KeyView>, std::string *r) {
   r->clear();
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ListNothing(std::span<const KeyView>, std::vector<Key> *) { return KEL_STATUS_OK; }

void LinuxTree::Impl::ReadMounts() {
   if (mountsRead) return;
   mountsRead = true;
   std::string text;
   if (!ReadFile("/proc/self/mounts", &text)) return;
   for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      at = end + 1;
      char source[256], point[1024], type[64];
      if (std::sscanf(line.c_str(), "%255s %1023s %63s", source, point, type) != 3) continue;
      if (std::strcmp(type, "tmpfs") != 0 && std::strcmp(type, "ramfs") != 0) continue;
      // Mount points escape blanks as \040; the name keeps them as written.
      if (std::find(ramdisks.begin(), ramdisks.end(), point) == ramdisks.end()) ramdisks.push_back(point);
   }
}

KEL_Status LinuxTree::Impl::ListRamdisks(std::span<const KeyView>, std::vector<Key> *out) {
   ReadMounts();
   for (const std::string &point : ramdisks) {
      struct statfs fs;
      if (statfs(Unescaped(point).c_str(), &fs) == 0) out->push_back(TextKey(point));
   }
   return KEL_STATUS_OK;
}

// Maximum = the size in MiB, rounded up so that a small file system is not
// shown as full; used and peak = the used bytes in 4 KiB pages, rounded up.
KEL_Status LinuxTree::Impl::ReadRamdisk(std::span<const KeyView> keys, std::string *r) {
   if (keys.empty() || keys[0].kind != KEL_PARAM_STRING) return KEL_STATUS_NOT_FOUND;
   ReadMounts();
   if (std::find(ramdisks.begin(), ramdisks.end(), keys[0].text) == ramdisks.end()) return KEL_STATUS_NOT_FOUND;
   struct statfs fs;
   if (statfs(Unescaped(keys[0].text).c_str(), &fs) != 0) return KEL_STATUS_NOT_FOUND;
   uint64_t total = uint64_t(fs.f_blocks) * uint64_t(fs.f_bsize);
   uint64_t used = uint64_t(fs.f_blocks - fs.f_bfree) * uint64_t(fs.f_bsize);
   uint64_t pages = (used + ramdiskstats::kPageSize - 1) / ramdiskstats::kPageSize;
   r->assign(ramdiskstats::kSize, '\0');
   PutU32(*r, ramdiskstats::kMaxMiB, uint32_t(std::min<uint64_t>((total + kMiB - 1) / kMiB, 0xffffffff)));
   PutU32(*r, ramdiskstats::kUsedPages, uint32_t(std::min<uint64_t>(pages, 0xffffffff)));
   PutU32(*r, ramdiskstats::kPeakPages, uint32_t(std::min<uint64_t>(pages, 0xffffffff)));
   return KEL_STATUS_OK;
}

void LinuxTree::Impl::ChooseRoot(dev_t device) {
   rootChosen = true;
   ReadMounts();
   for (const std::string &point : ramdisks) {
      struct stat st;
      if (stat(Unescaped(point).c_str(), &st) == 0 && st.st_dev == device) {
         haveRoot = true;
         rootDevice = device;
         rootRamdisk = point;
         return;
      }
   }
}

// A file met on the root file system is charged whole to its ramdisk.
KEL_Status LinuxTree::Impl::ReadInode(std::span<const KeyView> keys, std::string *r) {
   int64_t k[1];
   auto it = IntKeys(keys, k) ? inodes.find(uint64_t(k[0])) : inodes.end();
   if (it == inodes.end()) return KEL_STATUS_NOT_FOUND;
   r->assign(inodestats::kName, '\0');
   PutU32(*r, inodestats::kSizeBytes, uint32_t(std::min<uint64_t>(it->second.size, 0xffffffff)));
   PutText(*r, inodestats::kRamdisk, inodestats::kDiskNameWidth, rootRamdisk);
   PutText(*r, inodestats::kName, inodestats::kNameWidth, it->second.name);
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadUptime(std::span<const KeyView>, std::string *r) {
   std::string text;
   r->assign(uptimeinfo::kSize, '\0');
   if (ReadFile("/proc/uptime", &text, 256)) PutU32(*r, uptimeinfo::kSeconds, uint32_t(std::strtod(text.c_str(), nullptr)));
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ReadPcpus(std::span<const KeyView>, std::string *r) {
   r->assign(numpcpus::kSize, '\0');
   PutU32(*r, numpcpus::kCount, Pcpus());
   return KEL_STATUS_OK;
}

KEL_Status LinuxTree::Impl::ListGroups(std::span<const KeyView>, std::vector<Key> *out) {
   out->push_back(IntKey(0));
   return KEL_STATUS_OK;
}

// The load in percent of one PCPU, summed over the PCPUs, so that
// load / (100 x PCPUs) is the Linux load average over the machine.
template <int Minutes>
KEL_Status LinuxTree::Impl::ReadLoad(std::span<const KeyView> keys, std::string *r) {
   int64_t k[1];
   if (!IntKeys(keys, k) || k[0] != 0) return KEL_STATUS_NOT_FOUND;
   std::string text;
   double load[3] = {};
   if (ReadFile("/proc/loadavg", &text, 256)) std::sscanf(text.c_str(), "%lf %lf %lf", &load[0], &load[1], &load[2]);
   r->assign(loadhistory::kSize, '\0');
   PutU32(*r, loadhistory::kLoadPct, uint32_t(std::lround(load[Minutes == 1 ? 0 : Minutes == 5 ? 1 : 2] * 100.0 * Pcpus())));
   return KEL_STATUS_OK;
}

// --- The tree -----------------------------------------------------------------

LinuxTree::LinuxTree() : impl_(std::make_unique<Impl>()) {
   impl_->readers.assign(Nodes().size() + 1, nullptr);
   for (const Impl::Reader &reader : Impl::kReaders)
      for (const NodeInfo &node : Nodes())
         if (node.path == reader.path) impl_->readers[node.number] = reader.read;
}

LinuxTree::~LinuxTree() = default;

KEL_Status LinuxTree::List(std::string_view levelPath, std::span<const KeyView> keys, std::vector<Key> *out) {
   out->clear();
   for (const Impl::Lister &lister : Impl::kListers)
      if (lister.level == levelPath) return (impl_.get()->*lister.list)(keys, out);
   return KEL_STATUS_NOT_FOUND;
}

KEL_Status LinuxTree::Read(KEL_Node node, std::span<const KeyView> keys, std::string *record) {
   record->clear();
   Impl::ReadFn read = node < impl_->readers.size() ? impl_->readers[node] : nullptr;
   if (read == nullptr) return KEL_STATUS_NOT_FOUND;
   return (impl_.get()->*read)(keys, record);
}

int LinuxTree::Lstat(const char *path, struct stat *st) {
   int r = lstat(path, st);
   if (r != 0) return r;
   Impl &t = *impl_;
   if (!t.rootChosen) t.ChooseRoot(st->st_dev);
   if (!t.haveRoot || st->st_dev != t.rootDevice) {
      if (st->st_dev == 1) st->st_dev = 0;  // only the root file system is device 1
      return 0;
   }
   std::string_view name(path);
   while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
   t.inodes[uint64_t(st->st_ino)] = {uint64_t(st->st_size), std::string(name.substr(name.rfind('/') + 1))};
   st->st_dev = 1;
   return 0;
}

bool LinuxTree::TakeEnded() {
   bool was = impl_->ended;
   impl_->ended = false;
   return was;
}

std::string LinuxTree::BuildDate() const {
   struct utsname u = {};
   uname(&u);
   return std::string(u.release).substr(0, kBuildDateMax);
}

std::vector<std::string> LinuxTree::Skipped() const {
   std::vector<std::string> out;
   if (!impl_->endedProcesses.empty())
      out.push_back(std::to_string(impl_->endedProcesses.size()) + " x processes ended during the capture");
   if (!impl_->endedThreads.empty())
      out.push_back(std::to_string(impl_->endedThreads.size()) + " x threads ended during the capture");
   for (const auto &[text, n] : impl_->skipped) out.push_back(std::to_string(n) + " x " + text);
   return out;
}

namespace {

LinuxTree &LiveTree() {
   static LinuxTree tree;
   return tree;
}

// Keys deeper than any node of the table.
constexpr size_t kMaxLevels = 8;

// The keys of a call as views; false when there are too many.
bool Views(const KEL_ParamList *keys, KeyView (&out)[kMaxLevels], size_t *count) {
   *count = keys == nullptr ? 0 : keys->entries.size();
   if (*count > kMaxLevels) return false;
   for (size_t i = 0; i < *count; i++) {
      const KEL_Param &p = keys->entries[i];
      out[i] = {p.kind, p.value, p.text != nullptr ? std::string_view(p.text) : std::string_view()};
   }
   return true;
}

}  // namespace

KEL_Status LinuxGet(const NodeInfo &node, const KEL_ParamList *keys, void *buf, uint32_t size) {
   static std::string record;  // reused from call to call
   KeyView views[kMaxLevels];
   size_t count;
   if (!Views(keys, views, &count)) return KEL_STATUS_NOT_FOUND;
   KEL_Status status = LiveTree().Read(node.number, {views, count}, &record);
   if (status == KEL_STATUS_OK) CopyRecord(record, buf, size);
   return status;
}

KEL_Status LinuxList(const NodeInfo &node, const KEL_ParamList *keys, KEL_ParamList **list) {
   static std::vector<Key> found;  // reused from call to call
   KeyView views[kMaxLevels];
   size_t count;
   if (!Views(keys, views, &count)) return KEL_STATUS_NOT_FOUND;
   KEL_Status status = LiveTree().List(node.path, {views, count}, &found);
   if (status != KEL_STATUS_OK) return status;
   KEL_ParamList *out = KEL_ParamListCreate(1, int(std::min<size_t>(found.size(), 1 << 20)));
   if (out == nullptr) return KEL_STATUS_NO_MEMORY;
   for (const Key &k : found) {
      bool text = k.kind == KEL_PARAM_STRING;
      status = ParamListAppend(out, k.kind, k.value, text ? k.text.data() : nullptr, text ? k.text.size() : 0);
      if (status != KEL_STATUS_OK) {
         KEL_ParamListDestroy(out);
         return status;
      }
   }
   *list = out;
   return KEL_STATUS_OK;
}

int LinuxLstat(const char *path, struct stat *st) { return LiveTree().Lstat(path, st); }

bool LinuxCommandLine(int32_t pid, std::string *text) {
   char path[48];
   std::snprintf(path, sizeof path, "/proc/%d", pid);
   Fd dir(open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
   std::string raw, stat;
   Stat st;
   if (dir.fd < 0 || !ReadAt(dir.fd, "stat", &stat, 4096) || !ParseStat(stat, &st) || !ReadAt(dir.fd, "cmdline", &raw))
      return false;
   *text = CommandLineFrom(raw, st.comm);
   return true;
}

}  // namespace kelplat
