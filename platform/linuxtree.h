// A KEL tree made from the Linux machine the platform runs on: /proc, /sys
// and a few system calls (docs/capture.md has the mapping).  A table leads
// from each instance level to the lister that lists it and from each node to
// the reader that answers it.  Nothing is read ahead: a call reads what it
// needs and remembers what the read gave for the other calls of the run,
// and a source many instances share (the one pass over /proc, the PCI
// functions, /proc/interrupts) is read once, on first need.  `kelcache
// capture` walks every node over it; live mode serves a command's calls.
#ifndef PLATFORM_LINUXTREE_H
#define PLATFORM_LINUXTREE_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cachefile.h"
#include "kel/kel.h"

struct stat;

namespace kelplat {

// An instance key of a call, seen without a copy.
struct KeyView {
   uint32_t kind = KEL_PARAM_INT;
   uint64_t value = 0;
   std::string_view text;
};

class LinuxTree {
public:
   LinuxTree();
   ~LinuxTree();
   LinuxTree(const LinuxTree &) = delete;
   LinuxTree &operator=(const LinuxTree &) = delete;

   // The keys of the instance level that ends levelPath ("world/#",
   // "userworld/cartel/#/fd/fds/#") below the given keys, in listing order.
   // KEL_STATUS_NOT_FOUND when the tree has no such level.
   KEL_Status List(std::string_view levelPath, std::span<const KeyView> keys, std::vector<Key> *out);
   // The record of node at keys, as long as its last non-zero byte or longer
   // (a read zero-fills the rest).  KEL_STATUS_NOT_FOUND when the tree has
   // none; any other failure is the call's answer.
   KEL_Status Read(KEL_Node node, std::span<const KeyView> keys, std::string *record);
   // lstat for vdu: the tmpfs or ramfs that the first path asked about lies
   // on stands for the in-memory root file system (device 1); each file met
   // on it is charged to that ramdisk (its inode statistics can be read),
   // and no other file system is device 1.
   int Lstat(const char *path, struct stat *st);
   // Whether a call since the last TakeEnded found that the process or
   // thread it asked about has ended (a capture leaves such instances out).
   bool TakeEnded();
   // The build date a capture carries: the kernel release, cut to 20 characters.
   std::string BuildDate() const;
   // One line per kind of thing left out or judged: "3 x processes ended
   // during the capture".
   std::vector<std::string> Skipped() const;

   struct Impl;

private:
   std::unique_ptr<Impl> impl_;
};

struct NodeInfo;

// The live Linux source of kel.cpp's source table: the calls of one run,
// answered by one LinuxTree made at the first call.  A record is copied
// into the caller's buffer (zero-filled or cut to its size).
KEL_Status LinuxGet(const NodeInfo &node, const KEL_ParamList *keys, void *buf, uint32_t size);
KEL_Status LinuxList(const NodeInfo &node, const KEL_ParamList *keys, KEL_ParamList **list);
int LinuxLstat(const char *path, struct stat *st);

// A process's command line as the mapping makes it: the arguments of
// /proc/PID/cmdline joined by blanks, "[comm]" when there are none, cut to
// 1023 bytes.  False when the process cannot be read (it has ended).
bool LinuxCommandLine(int32_t pid, std::string *text);

}  // namespace kelplat

#endif
