// The KEL calls: node table, the tree sources (a cache file, the simulator,
// the Linux machine) and the reads, listings, sets and data calls over them.
#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "cachefile.h"
#include "internal.h"
#include "linuxtree.h"
#include "nodetable.h"
#include "simulator.h"

using namespace kelplat;

#define KEL_NODE_DEF(name, number, path, size, flags) const KEL_Node KEL_NODE_##name = number;
extern "C" {
#include "kel/nodes.def"
}
#undef KEL_NODE_DEF

namespace kelplat {

// A tree source: how each call is answered once its arguments are checked.
struct Source {
   KEL_Status (*get)(const NodeInfo &node, const KEL_ParamList *keys, void *buf, uint32_t size);
   KEL_Status (*set)(const NodeInfo &node, const KEL_ParamList *keys, const KEL_ParamList *input, void *buf,
                     uint32_t size);
   KEL_Status (*list)(const NodeInfo &node, const KEL_ParamList *keys, KEL_ParamList **list);
   // A data entry: its read status, chunk limit and content.
   KEL_Status (*data)(const NodeInfo &node, const KEL_ParamList *keys, uint32_t *readStatus, uint32_t *chunkLimit,
                      std::string_view *content);
   int (*lstat)(const char *path, struct stat *st);
   // 0 when a process may be signalled, else the errno that refuses it;
   // null: any process may.
   int (*maySignal)(int32_t pid);
   // Live from a snapshot: one that could not be loaded has no kernel to
   // match, and the signature check fails.
   bool liveSnapshot;
};
extern const Source kStored, kSimulator, kLinux;

namespace {

constexpr NodeInfo kNodes[] = {
#define KEL_NODE_DEF(name, number, path, size, flags) {#name, number, path, size, flags, LevelCount(path)},
#include "kel/nodes.def"
#undef KEL_NODE_DEF
};

constexpr bool NumbersFollowOrder() {
   for (size_t i = 0; i < std::size(kNodes); i++)
      if (kNodes[i].number != i + 1) return false;
   return true;
}
static_assert(NumbersFollowOrder(), "node numbers must run 1, 2, 3, ... in table order");

constexpr int HexValue(char c) {
   if (c >= '0' && c <= '9') return c - '0';
   if (c >= 'a' && c <= 'f') return c - 'a' + 10;
   return 0;
}

struct ToolSig {
   uint8_t bytes[16];
   constexpr ToolSig() : bytes{} {
      constexpr const char *hex = ORXKEL_TREE_SIGNATURE;
      for (int i = 0; i < 16; i++) bytes[i] = uint8_t(HexValue(hex[2 * i]) << 4 | HexValue(hex[2 * i + 1]));
   }
};
constexpr ToolSig kToolSig;


// The tree the calls read: chosen once by KEL_UseCache, KEL_UseLinux or
// OrxSyscall_Init.  Until then, and for a cache that could not be opened,
// the stored source with nothing loaded: every call answers "KEL tree not
// available".
struct Tree {
   const Source *source = &kStored;
   bool loaded = false;
   CacheReader reader;
   // The file the reader reads, for KEL_TreeFault.
   std::string path;
   // The lookup key of the current call, kept so that its storage is reused.
   std::string lookup;
};

// Set up before main runs, so that a call needs no guard to reach it (no
// call is made while static objects are being set up).
Tree gTree;

Tree &TheTree() { return gTree; }

uint32_t KeyCount(const KEL_ParamList *keys) { return KEL_ParamListUsedCount(keys); }

// No exception leaves a KEL call: running out of memory inside one is its
// status.
template <class F>
KEL_Status NoThrow(F call) {
   try {
      return call();
   } catch (const std::bad_alloc &) {
      return KEL_STATUS_NO_MEMORY;
   } catch (const std::length_error &) {
      return KEL_STATUS_NO_MEMORY;
   }
}

}  // namespace

std::span<const NodeInfo> Nodes() { return kNodes; }

const NodeInfo *FindNode(KEL_Node number) {
   if (number == 0 || number > std::size(kNodes)) return nullptr;
   return &kNodes[number - 1];
}

int LevelKind(std::string_view path, unsigned level) {
   for (char c : path) {
      if (c != '#' && c != '$') continue;
      if (level-- == 0) return c == '$' ? KEL_PARAM_STRING : KEL_PARAM_INT;
   }
   return -1;
}

bool EndsWithLevel(std::string_view path) {
   return !path.empty() && (path.back() == '#' || path.back() == '$');
}

std::span<const uint8_t, 16> ToolSignature() { return std::span<const uint8_t, 16>(kToolSig.bytes); }

const char *ToolBuildDate() { return ORXKEL_BUILD_DATE; }

static uint64_t gLookups = 0;

uint64_t TreeLookupCount() { return gLookups; }

static bool TreeLookup(Op op, KEL_Node node, const KEL_ParamList *keys, CacheHit *hit, KEL_Status *status) {
   Tree &t = TheTree();
   gLookups++;
   if (!t.loaded) {
      *status = KEL_STATUS_NO_TREE;
      return false;
   }
   bool encoded = false;
   *status = NoThrow([&] {
      encoded = AppendParamLookup(t.lookup, op, node, keys);
      return KEL_STATUS_OK;
   });
   if (*status != KEL_STATUS_OK) return false;
   if (!encoded) {
      *status = KEL_STATUS_BAD_PARAM;
      return false;
   }
   *status = t.reader.Lookup(t.lookup, hit);
   return *status == KEL_STATUS_OK;
}

void CopyRecord(std::string_view stored, void *buf, uint32_t size) {
   size_t n = std::min<size_t>(stored.size(), size);
   if (n > 0) std::memcpy(buf, stored.data(), n);
   if (n < size) std::memset(static_cast<char *>(buf) + n, 0, size - n);
}

std::optional<std::string> TreeMeta(std::string_view name) {
   Tree &t = TheTree();
   if (!t.loaded) return std::nullopt;
   return t.reader.Meta(name);
}

int TreeMaySignal(int32_t pid) {
   const Source &source = *TheTree().source;
   return source.maySignal != nullptr ? source.maySignal(pid) : 0;
}

const char *SimulatorPath() {
   const char *path = std::getenv("ORXKEL_SIMULATOR");
   return path != nullptr && *path != '\0' ? path : nullptr;
}

// The line a tree's file that shrinks under a read ends the process with,
// until the tool sets its own.
static void DefaultChangedExit(const char *path) {
   NoThrow([&] {
      SetChangedExit(std::string(path) + ": " + ORX_ReturnStatusToString(KEL_STATUS_CACHE_CHANGED) + "\n", 1);
      return KEL_STATUS_OK;
   });
}

// A stored entry that does not decode: damage, noted as the reader notes
// what it finds.
static KEL_Status Undecodable() {
   TheTree().reader.NoteFault(KEL_STATUS_CACHE_CORRUPT);
   return KEL_STATUS_CACHE_CORRUPT;
}

// A listing payload (a count, then the keys) as a new parameter list.
static KEL_Status ListFromStored(std::string_view bytes, KEL_ParamList **list) {
   const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
   if (bytes.size() < 4) return Undecodable();
   uint32_t count = LoadU32(p);
   // Each key takes at least 5 bytes (an empty text): a larger count is damage.
   if (count > (bytes.size() - 4) / 5) return Undecodable();
   KEL_ParamList *out = KEL_ParamListCreate(1, int(std::min<uint32_t>(count, 1 << 20)));
   if (out == nullptr) return KEL_STATUS_NO_MEMORY;
   size_t at = 4;
   KEL_Status status = KEL_STATUS_OK;
   for (uint32_t i = 0; i < count && status == KEL_STATUS_OK; i++) {
      if (at >= bytes.size()) {
         status = KEL_STATUS_CACHE_CORRUPT;
         break;
      }
      uint32_t kind = p[at++];
      if (kind == KEL_PARAM_STRING) {
         if (bytes.size() - at < 4 || bytes.size() - at - 4 < LoadU32(p + at)) {
            status = KEL_STATUS_CACHE_CORRUPT;
            break;
         }
         uint32_t len = LoadU32(p + at);
         status = ParamListAppend(out, kind, 0, bytes.data() + at + 4, len);
         at += 4 + size_t(len);
      } else {
         if (bytes.size() - at < 8) {
            status = KEL_STATUS_CACHE_CORRUPT;
            break;
         }
         status = ParamListAppend(out, kind, LoadU64(p + at), nullptr, 0);
         at += 8;
      }
   }
   if (status == KEL_STATUS_OK && at != bytes.size()) status = KEL_STATUS_CACHE_CORRUPT;
   if (status != KEL_STATUS_OK) {
      KEL_ParamListDestroy(out);
      return status == KEL_STATUS_CACHE_CORRUPT ? Undecodable() : status;
   }
   *list = out;
   return KEL_STATUS_OK;
}

// Splits a stored data entry into its read status, chunk limit and content.
static KEL_Status StoredData(const NodeInfo &node, const KEL_ParamList *keys, uint32_t *readStatus,
                             uint32_t *chunkLimit, std::string_view *content) {
   KEL_Status status;
   CacheHit hit;
   if (!TreeLookup(Op::Data, node.number, keys, &hit, &status)) return status;
   if (hit.status != KEL_STATUS_OK) return hit.status;
   if (hit.data.size() < 8) return Undecodable();
   const auto *p = reinterpret_cast<const uint8_t *>(hit.data.data());
   *readStatus = LoadU32(p);
   *chunkLimit = LoadU32(p + 4);
   *content = hit.data.substr(8);
   return KEL_STATUS_OK;
}

// --- The stored tree: a cache file (or nothing loaded) -----------------------

static KEL_Status StoredGet(const NodeInfo &node, const KEL_ParamList *keys, void *buf, uint32_t size) {
   KEL_Status status;
   CacheHit hit;
   if (!TreeLookup(Op::Get, node.number, keys, &hit, &status)) return status;
   if (hit.status != KEL_STATUS_OK) return hit.status;
   CopyRecord(hit.data, buf, size);
   return KEL_STATUS_OK;
}

// A stored answer wins, so that a snapshot can make any set fail; a tree
// that stores none is read only.
static KEL_Status StoredSet(const NodeInfo &node, const KEL_ParamList *keys, const KEL_ParamList *, void *,
                            uint32_t) {
   KEL_Status status;
   CacheHit hit;
   if (TreeLookup(Op::Set, node.number, keys, &hit, &status)) return hit.status;
   return status == KEL_STATUS_NOT_FOUND ? KEL_Status(KEL_STATUS_READ_ONLY) : status;
}

static KEL_Status StoredList(const NodeInfo &node, const KEL_ParamList *keys, KEL_ParamList **list) {
   KEL_Status status;
   CacheHit hit;
   if (!TreeLookup(Op::List, node.number, keys, &hit, &status)) return status;
   if (hit.status != KEL_STATUS_OK) return hit.status;
   return ListFromStored(hit.data, list);
}

// --- The simulator: the stored tree, with a clock it can set and the ---------
// --- in-memory root file system mapped onto a real directory ---------------

static KEL_Status SimGet(const NodeInfo &node, const KEL_ParamList *keys, void *buf, uint32_t size) {
   KEL_Status status;
   if (SimulatorClock(node, buf, size, &status)) return status;
   // A record stored in the snapshot wins; the simulator answers the rest.
   status = StoredGet(node, keys, buf, size);
   return status == KEL_STATUS_NOT_FOUND ? SimulatorInodeStats(node, keys, buf, size) : status;
}

static KEL_Status SimSet(const NodeInfo &node, const KEL_ParamList *keys, const KEL_ParamList *input, void *buf,
                         uint32_t size) {
   KEL_Status status;
   CacheHit hit;
   if (TreeLookup(Op::Set, node.number, keys, &hit, &status)) return hit.status;
   if (status != KEL_STATUS_NOT_FOUND) return status;
   return SimulatorSet(node, input, buf, size);
}

// --- The Linux machine (linuxtree.cpp): never set, no data -------------------

static KEL_Status ReadOnly(const NodeInfo &, const KEL_ParamList *, const KEL_ParamList *, void *, uint32_t) {
   return KEL_STATUS_READ_ONLY;
}

static KEL_Status NoData(const NodeInfo &, const KEL_ParamList *, uint32_t *, uint32_t *, std::string_view *) {
   return KEL_STATUS_NOT_FOUND;
}

const Source kStored{StoredGet, StoredSet, StoredList, StoredData, lstat, nullptr, false};
const Source kSimulator{SimGet, SimSet, StoredList, StoredData, SimulatorLstat, SimulatorMaySignal, true};
const Source kLinux{LinuxGet, ReadOnly, LinuxList, NoData, LinuxLstat, nullptr, false};

// ORXKEL_LINUX=1 asks for the Linux machine as the live tree.
static bool LinuxAsked() {
   const char *linux = std::getenv("ORXKEL_LINUX");
   return linux != nullptr && std::strcmp(linux, "1") == 0;
}

}  // namespace kelplat

extern "C" {

int HostType_OSIsORX(void) { return 0; }

// Live mode off the host: the Linux machine itself, or the simulator.
int HostType_OSIsSimulator(void) { return LinuxAsked() || SimulatorPath() != nullptr; }

int OrxSyscall_Init(int channel, int flags, int reserved) {
   (void)channel;
   (void)flags;
   (void)reserved;
   Tree &t = TheTree();
   if (LinuxAsked()) return KEL_UseLinux() == KEL_STATUS_OK ? 0 : ORX_INIT_NO_TREE;
   const char *path = SimulatorPath();
   if (path == nullptr) return ORX_INIT_NO_TREE;
   t.source = &kSimulator;
   DefaultChangedExit(path);
   KEL_Status status = NoThrow([&] {
      t.path = path;
      return t.reader.Open(path, kCacheQuickOpen);
   });
   t.loaded = status == KEL_STATUS_OK;
   if (t.loaded) return 0;
   std::fprintf(stderr, "Couldn't load simulator snapshot %s: %s\n", path, ORX_ReturnStatusToString(status));
   return ORX_INIT_LOAD_FAILED;
}

KEL_Status KEL_UseCache(const char *path, int flags) {
   Tree &t = TheTree();
   if (path == nullptr) return KEL_STATUS_BAD_PARAM;
   DefaultChangedExit(path);
   KEL_Status status = NoThrow([&] {
      t.path = path;
      return t.reader.Open(path, (flags & KEL_CACHE_NO_CHECKSUM) | kCacheQuickOpen);
   });
   t.loaded = status == KEL_STATUS_OK;
   t.source = &kStored;
   return status;
}

void KEL_SetChangedExit(const char *line, int status) {
   if (line != nullptr) SetChangedExit(line, status);
}

KEL_Status KEL_TreeFault(const char **path) {
   Tree &t = TheTree();
   if (path != nullptr) *path = t.path.c_str();
   return t.loaded ? t.reader.Fault() : KEL_Status(KEL_STATUS_OK);
}

KEL_Status KEL_UseLinux(void) {
   Tree &t = TheTree();
   t.loaded = false;
   t.source = &kLinux;
   return KEL_STATUS_OK;
}

int KEL_CheckSig(char *buf, size_t len, const char **mine) {
   Tree &t = TheTree();
   if (mine != nullptr) *mine = ToolBuildDate();
   char stored[kBuildDateMax + 1] = "";
   std::string_view date;
   int mismatch = 0;
   if (t.loaded) {
      std::string raw = t.reader.BuildDate();
      if (!raw.empty()) std::memcpy(stored, raw.data(), raw.size());
      date = {stored, raw.size()};
      mismatch = !std::equal(ToolSignature().begin(), ToolSignature().end(), t.reader.Signature().begin());
   } else if (t.source->liveSnapshot) {
      date = "unavailable";
      mismatch = 1;
   }
   if (buf != nullptr && len > 0) {
      size_t n = std::min(date.size(), len - 1);
      if (n > 0) std::memcpy(buf, date.data(), n);
      buf[n] = '\0';
   }
   return mismatch;
}

KEL_Status KEL_Get(KEL_Node node, const KEL_ParamList *keys, void *buf, uint32_t size) {
   const NodeInfo *info = FindNode(node);
   if (info == nullptr) return KEL_STATUS_INVALID_NODE;
   if (buf == nullptr && size > 0) return KEL_STATUS_BAD_PARAM;
   if (KeyCount(keys) != info->levels) return KEL_STATUS_BAD_KEY_COUNT;
   return NoThrow([&] { return TheTree().source->get(*info, keys, buf, size); });
}

KEL_Status KEL_Set(KEL_Node node, const KEL_ParamList *keys, const KEL_ParamList *input, void *buf,
                   uint32_t size) {
   const NodeInfo *info = FindNode(node);
   if (info == nullptr) return KEL_STATUS_INVALID_NODE;
   if (KeyCount(keys) != info->levels) return KEL_STATUS_BAD_KEY_COUNT;
   if (!(info->flags & KEL_NF_SET)) return KEL_STATUS_NOT_SUPPORTED;
   return NoThrow([&] { return TheTree().source->set(*info, keys, input, buf, size); });
}

KEL_Status KEL_GetInstanceListAlloc(KEL_Node node, const KEL_ParamList *keys, KEL_ParamList **list) {
   const NodeInfo *info = FindNode(node);
   if (info == nullptr) return KEL_STATUS_INVALID_NODE;
   if (list == nullptr) return KEL_STATUS_BAD_PARAM;
   if (!EndsWithLevel(info->path)) return KEL_STATUS_NOT_A_LIST;
   if (KeyCount(keys) + 1 != info->levels) return KEL_STATUS_BAD_KEY_COUNT;
   return NoThrow([&] { return TheTree().source->list(*info, keys, list); });
}

KEL_Status KEL_GetInstanceListAllocHint(KEL_Node node, const KEL_ParamList *keys, uint32_t hint,
                                        KEL_ParamList **list) {
   (void)hint;
   return KEL_GetInstanceListAlloc(node, keys, list);
}

// The data entry of a node that answers the data calls.
static KEL_Status LookupData(KEL_Node node, const KEL_ParamList *keys, uint32_t *readStatus,
                             uint32_t *chunkLimit, std::string_view *content) {
   const NodeInfo *info = FindNode(node);
   if (info == nullptr) return KEL_STATUS_INVALID_NODE;
   if (!(info->flags & KEL_NF_DATA)) return KEL_STATUS_NOT_SUPPORTED;
   if (KeyCount(keys) != info->levels) return KEL_STATUS_BAD_KEY_COUNT;
   return NoThrow([&] { return TheTree().source->data(*info, keys, readStatus, chunkLimit, content); });
}

KEL_Status KEL_GetDataLength(KEL_Node node, const KEL_ParamList *keys, uint32_t *length) {
   uint32_t readStatus, chunkLimit;
   std::string_view content;
   if (length == nullptr) return KEL_STATUS_BAD_PARAM;
   KEL_Status status = LookupData(node, keys, &readStatus, &chunkLimit, &content);
   if (status == KEL_STATUS_OK) *length = uint32_t(content.size());
   return status;
}

KEL_Status KEL_SetData(KEL_Node node, const KEL_ParamList *keys, const KELData *in, KELData *out) {
   uint32_t readStatus, chunkLimit;
   std::string_view content;
   if (in == nullptr || out == nullptr || in->length < 8) return KEL_STATUS_BAD_PARAM;
   KEL_Status status = LookupData(node, keys, &readStatus, &chunkLimit, &content);
   if (status != KEL_STATUS_OK) return status;
   if (readStatus != KEL_STATUS_OK) return readStatus;
   // The input is a chunk request: the offset of the first byte and the count wanted.
   uint32_t offset = LoadU32(in->bytes), want = LoadU32(in->bytes + 4);
   size_t n = offset < content.size() ? content.size() - offset : 0;
   n = std::min<size_t>({n, want, out->capacity});
   n = std::min<size_t>(n, chunkLimit);
   if (n > 0) std::memcpy(out->bytes, content.data() + offset, n);
   out->length = uint32_t(n);
   return KEL_STATUS_OK;
}

int OrxFs_Lstat(const char *path, struct stat *st) {
   try {
      return TheTree().source->lstat(path, st);
   } catch (const std::exception &) {  // out of memory, as lstat reports it
      errno = ENOMEM;
      return -1;
   }
}

}  // extern "C"
