// The cache reader's checks on use: damaged slots, entries and header
// bytes are reported (and remembered), never answered; probes stay within
// the file's bound; a file that changes under a mapping is reported; files
// of format version 3 are refused by the commands and read by kelcache.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cachefile.h"
#include "kel/kel.h"
#include "nodetable.h"
#include "snapshot.h"

using namespace kelplat;

namespace {

Key Int(uint64_t v) { return Key{KEL_PARAM_INT, v, {}}; }

std::string NameKey(uint64_t world) {
   Key k = Int(world);
   return EncodeLookup(Op::Get, KEL_NODE_world_name, std::span(&k, 1));
}

// Worlds 1..count with their names, and a listing of them.
std::string Worlds(uint64_t count) {
   CacheWriter w;
   std::vector<Key> all;
   for (uint64_t i = 1; i <= count; i++) {
      w.Add(NameKey(i), 0, "world-" + std::to_string(i));
      all.push_back(Int(i));
   }
   w.Add(EncodeLookup(Op::List, KEL_NODE_world, {}), 0, EncodeList(all));
   return w.Finish(ToolSignature(), "Dec 7 2026");
}

uint8_t *At(std::string &bytes, size_t offset) { return reinterpret_cast<uint8_t *>(bytes.data()) + offset; }
uint32_t U32(const std::string &bytes, size_t offset) {
   return LoadU32(reinterpret_cast<const uint8_t *>(bytes.data()) + offset);
}

// The slot that holds key, found by scanning the table.
size_t SlotOf(const std::string &bytes, std::string_view key) {
   uint32_t slots = U32(bytes, 80);
   for (uint32_t i = 0; i < slots; i++) {
      size_t s = kHeaderSize + size_t(i) * kSlotSize;
      uint32_t at = U32(bytes, s + 4);
      if (at != 0 && std::string_view(bytes).substr(at + kEntryHeadSize, U32(bytes, at + 12)) == key) return i;
   }
   return slots;
}

// The empty slot that ends the walk from slot i on.
size_t EmptyAfter(const std::string &bytes, size_t i) {
   uint32_t slots = U32(bytes, 80);
   while (U32(bytes, kHeaderSize + i * kSlotSize + 4) != 0) i = (i + 1) % slots;
   return i;
}

KEL_Status LookupIn(const std::string &bytes, std::string_view key, CacheReader *r) {
   EXPECT_EQ(r->Attach(bytes, kCacheQuickOpen), KEL_STATUS_OK);
   CacheHit hit;
   return r->Lookup(key, &hit);
}

std::string TempPath(const char *tag) { return ::testing::TempDir() + "orxkel-check-" + tag + "-" + std::to_string(getpid()); }

void WriteFile(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const std::string &path) {
   std::ifstream in(path, std::ios::binary);
   std::ostringstream all;
   all << in.rdbuf();
   return all.str();
}

}  // namespace

// Every bit of the slot a found key sits in, of its entry (check, status,
// key and data), and of the empty slot that ends a walk for a missing key
// is checked: a flip there makes the lookup fail as damage, and the reader
// remembers it.
TEST(CacheCheck, EveryBitALookupUsesIsChecked) {
   const std::string good = Worlds(40);
   const std::string key = NameKey(17), missing = NameKey(99);
   const size_t slot = SlotOf(good, key);
   ASSERT_LT(slot, U32(good, 80));
   const size_t slotAt = kHeaderSize + slot * kSlotSize, entryAt = U32(good, slotAt + 4);
   const size_t entryEnd = entryAt + U32(good, slotAt + 8);
   const uint32_t mask = U32(good, 80) - 1;
   const size_t empty = EmptyAfter(good, HomeHash(missing) & mask);
   std::vector<std::pair<std::string_view, std::pair<size_t, size_t>>> parts = {
      {key, {slotAt, slotAt + kSlotSize}},
      {key, {entryAt, entryEnd}},
      {missing, {kHeaderSize + empty * kSlotSize, kHeaderSize + (empty + 1) * kSlotSize}},
   };
   for (const auto &[looked, range] : parts) {
      for (size_t bit = range.first * 8; bit < range.second * 8; bit++) {
         std::string bytes = good;
         bytes[bit / 8] ^= char(1 << bit % 8);
         CacheReader r;
         EXPECT_EQ(LookupIn(bytes, looked, &r), KEL_STATUS_CACHE_CORRUPT) << "bit " << bit;
         EXPECT_EQ(r.Fault(), KEL_STATUS_CACHE_CORRUPT);
      }
   }
   CacheReader r;
   EXPECT_EQ(LookupIn(good, key, &r), KEL_STATUS_OK);
   EXPECT_EQ(LookupIn(good, missing, &r), KEL_STATUS_NOT_FOUND);
   EXPECT_EQ(r.Fault(), KEL_STATUS_OK);
   EXPECT_EQ(r.Verify(0), KEL_STATUS_OK);
}

// A slot on the way to a key, whose tag or emptiness decides whether the
// walk goes on, is checked before a "not found" is answered: a slot made
// to look empty ends no walk silently.
TEST(CacheCheck, ASlotMadeEmptyIsDamageNotAbsence) {
   std::string bytes = Worlds(40);
   const std::string key = NameKey(5);
   const size_t s = kHeaderSize + SlotOf(bytes, key) * kSlotSize;
   std::memset(At(bytes, s), 0, 12);  // tag, offset and length gone, the check kept
   CacheReader r;
   EXPECT_EQ(LookupIn(bytes, key, &r), KEL_STATUS_CACHE_CORRUPT);
   EXPECT_NE(r.Verify(0), KEL_STATUS_OK);
}

// A slot that holds its check but names bytes past the end of the file (a
// hand-made file: a flip cannot make both) is damage, never a read beyond.
TEST(CacheCheck, ASlotPastTheEndIsDamage) {
   std::string bytes = Worlds(40);
   const std::string key = NameKey(9);
   const uint32_t slot = uint32_t(SlotOf(bytes, key));
   uint8_t *s = At(bytes, kHeaderSize + size_t(slot) * kSlotSize);
   for (uint32_t at : {uint32_t(bytes.size()), uint32_t(bytes.size() + 4096), 0xfffffff0u}) {
      StoreU32(s + 4, at);
      StoreU32(s + 12, SlotCheck(slot, s));
      CacheReader r;
      EXPECT_EQ(LookupIn(bytes, key, &r), KEL_STATUS_CACHE_CORRUPT) << at;
      std::string_view stored;
      CacheHit hit;
      uint32_t tag;
      EXPECT_FALSE(r.SlotAt(slot, &stored, &hit, &tag)) << at;
   }
}

// Every header bit is covered: the magic and version give their own
// statuses, any other bit the damage status, at opening.
TEST(CacheCheck, EveryHeaderBitIsCovered) {
   const std::string good = Worlds(3);
   for (size_t bit = 0; bit < kHeaderSize * 8; bit++) {
      std::string bytes = good;
      bytes[bit / 8] ^= char(1 << bit % 8);
      CacheReader r;
      KEL_Status status = r.Attach(bytes, kCacheQuickOpen);
      if (bit < 7 * 8)
         EXPECT_EQ(status, KEL_STATUS_CACHE_FORMAT) << bit;
      else if (bit < 12 * 8)
         EXPECT_EQ(status, KEL_STATUS_CACHE_VERSION) << bit;
      else
         EXPECT_EQ(status, KEL_STATUS_CACHE_CORRUPT) << bit;
   }
   // Flags, reserved bytes and the date's padding must be zero even under
   // a matching check.
   for (size_t at : {size_t(12), size_t(43), size_t(55), size_t(92), size_t(119)}) {
      std::string bytes = good;
      bytes[at] = 1;
      StoreU64(At(bytes, kHeaderCheckOffset), HeaderCheck(At(bytes, 0)));
      CacheReader r;
      EXPECT_EQ(r.Attach(bytes, kCacheQuickOpen), KEL_STATUS_CACHE_CORRUPT) << at;
   }
}

// The writer records the longest run of taken slots; the reader refuses a
// bound beyond kMaxProbe, and a walk that meets no empty slot within the
// bound is damage, answered after at most bound + 1 slots.
TEST(CacheCheck, ProbesAreBounded) {
   std::string good = Worlds(5000);
   CacheReader r;
   ASSERT_EQ(r.Attach(good, 0), KEL_STATUS_OK);
   EXPECT_LE(r.ProbeBound(), kMaxProbe);

   std::string beyond = good;
   StoreU32(At(beyond, 88), kMaxProbe + 1);
   StoreU64(At(beyond, kHeaderCheckOffset), HeaderCheck(At(beyond, 0)));
   CacheReader refused;
   EXPECT_EQ(refused.Attach(beyond, kCacheQuickOpen), KEL_STATUS_CACHE_CORRUPT);

   // Every empty slot filled with a copy of a taken one (its check made
   // again): no walk ends, each stops at the bound.
   std::string full = good;
   const uint32_t slots = U32(full, 80);
   const size_t taken = kHeaderSize + SlotOf(full, NameKey(1)) * kSlotSize;
   for (uint32_t i = 0; i < slots; i++) {
      uint8_t *s = At(full, kHeaderSize + size_t(i) * kSlotSize);
      if (LoadU32(s + 4) != 0) continue;
      std::memcpy(s, At(full, taken), 12);
      StoreU32(s + 12, SlotCheck(i, s));
   }
   CacheReader hostile;
   EXPECT_EQ(LookupIn(full, NameKey(123456), &hostile), KEL_STATUS_CACHE_CORRUPT);
   EXPECT_EQ(LookupIn(full, NameKey(42), &hostile), KEL_STATUS_OK);
   EXPECT_EQ(hostile.Verify(KEL_CACHE_NO_CHECKSUM), KEL_STATUS_CACHE_CORRUPT);
}

// More entries share one first slot than a walk may pass: no table size
// helps, so the writer makes no file.
TEST(CacheCheck, AWriterThatCannotBoundItsProbesMakesNoFile) {
   CacheWriter w;
   Key k = Int(7);
   for (KEL_Node node = 100; node < 100 + kMaxProbe + 10; node++)
      ASSERT_TRUE(w.Add(EncodeLookup(Op::Get, node, std::span(&k, 1)), 0, "x"));
   errno = 0;
   EXPECT_EQ(w.Finish(ToolSignature(), "x"), "");
   EXPECT_EQ(errno, EFBIG);
   std::string path = TempPath("crowd");
   int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
   ASSERT_GE(fd, 0);
   EXPECT_FALSE(w.WriteTo(fd, ToolSignature(), "x"));
   EXPECT_EQ(errno, EFBIG);
   close(fd);
   unlink(path.c_str());
}

// The commands report damage at exit: the platform keeps the first fault
// and the file's name; a listing that does not decode is damage too.
TEST(CacheCheck, TheTreeRemembersItsFirstFault) {
   std::string bytes = Worlds(10);
   const size_t s = kHeaderSize + SlotOf(bytes, NameKey(3)) * kSlotSize;
   bytes[U32(bytes, s + 4) + kEntryHeadSize + NameKey(3).size() + 2] ^= 4;  // a byte of the name
   std::string path = TempPath("fault");
   WriteFile(path, bytes);
   ASSERT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_OK);
   const char *named = nullptr;
   EXPECT_EQ(KEL_TreeFault(&named), KEL_STATUS_OK);
   KEL_ParamList *keys = KEL_ParamListCreate(1, 1);
   KEL_ParamListAddInt(keys, 2);
   char name[128];
   EXPECT_EQ(KEL_Get(KEL_NODE_world_name, keys, name, sizeof name), KEL_STATUS_OK);
   EXPECT_EQ(KEL_TreeFault(nullptr), KEL_STATUS_OK);
   KEL_ParamListDestroy(keys);
   keys = KEL_ParamListCreate(1, 1);
   KEL_ParamListAddInt(keys, 3);
   EXPECT_EQ(KEL_Get(KEL_NODE_world_name, keys, name, sizeof name), KEL_STATUS_CACHE_CORRUPT);
   KEL_ParamListDestroy(keys);
   EXPECT_EQ(KEL_TreeFault(&named), KEL_STATUS_CACHE_CORRUPT);
   EXPECT_EQ(named, path);

   CacheWriter w;
   w.Add(EncodeLookup(Op::List, KEL_NODE_world, {}), 0, "\x05");
   WriteFile(path, w.Finish(ToolSignature(), "x"));
   ASSERT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_OK);
   KEL_ParamList *list = nullptr;
   EXPECT_EQ(KEL_GetInstanceListAlloc(KEL_NODE_world, nullptr, &list), KEL_STATUS_CACHE_CORRUPT);
   EXPECT_EQ(KEL_TreeFault(nullptr), KEL_STATUS_CACHE_CORRUPT);
   unlink(path.c_str());
}

// A mapped file written over in place under the reader: the next lookup
// fails with CACHE_CHANGED, and so does every lookup after.
TEST(CacheCheck, AFileWrittenOverUnderTheMappingIsReported) {
   const std::string bytes = Worlds(20000), other = Worlds(20001);
   std::string path = TempPath("over");
   WriteFile(path, bytes);
   ASSERT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_OK);
   KEL_ParamList *keys = KEL_ParamListCreate(1, 1);
   KEL_ParamListAddInt(keys, 19999);
   char name[128];
   ASSERT_EQ(KEL_Get(KEL_NODE_world_name, keys, name, sizeof name), KEL_STATUS_OK);
   WriteFile(path, other);  // the same inode, written from its start
   EXPECT_EQ(KEL_Get(KEL_NODE_world_name, keys, name, sizeof name), KEL_STATUS_CACHE_CHANGED);
   EXPECT_EQ(KEL_Get(KEL_NODE_world_name, keys, name, sizeof name), KEL_STATUS_CACHE_CHANGED);
   EXPECT_EQ(KEL_TreeFault(nullptr), KEL_STATUS_CACHE_CHANGED);
   KEL_ParamListDestroy(keys);
   // A new opening starts afresh.
   WriteFile(path, bytes);
   ASSERT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_OK);
   EXPECT_EQ(KEL_TreeFault(nullptr), KEL_STATUS_OK);
   unlink(path.c_str());
}

// A mapped file that shrinks under the reader: the read past its new end
// ends the process with the line and status set for it, not with a signal.
TEST(CacheCheck, AFileCutShortUnderTheMappingEndsTheRun) {
   std::string path = TempPath("cut");
   WriteFile(path, Worlds(20000));
   int err[2];
   ASSERT_EQ(pipe(err), 0);
   pid_t child = fork();
   if (child == 0) {
      dup2(err[1], STDERR_FILENO);
      KEL_ParamList *keys = KEL_ParamListCreate(1, 1);
      KEL_ParamListAddInt(keys, 19999);
      char name[128];
      if (KEL_UseCache(path.c_str(), 0) != KEL_STATUS_OK) _exit(10);
      KEL_SetChangedExit("the file changed\n", 7);
      if (KEL_Get(KEL_NODE_world_name, keys, name, sizeof name) != KEL_STATUS_OK) _exit(11);
      if (truncate(path.c_str(), 1000) != 0) _exit(12);
      KEL_Get(KEL_NODE_world_name, keys, name, sizeof name);
      _exit(13);
   }
   close(err[1]);
   char text[64] = {};
   ssize_t got = read(err[0], text, sizeof text - 1);
   close(err[0]);
   int status;
   ASSERT_EQ(waitpid(child, &status, 0), child);
   ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
   EXPECT_EQ(WEXITSTATUS(status), 7);
   EXPECT_EQ(std::string(text, size_t(std::max<ssize_t>(got, 0))), "the file changed\n");
   unlink(path.c_str());
}

// Data calls read a large content in chunks: the entry is copied and
// checked once, not once a chunk (a 16 MiB content in 4 KiB chunks would
// otherwise copy 64 GiB).
TEST(CacheCheck, ChunkedDataIsCheckedOnce) {
   CacheWriter w;
   Key file{KEL_PARAM_STRING, 0, "big.cfg"};
   std::string data;
   AppendU32(data, 0);
   AppendU32(data, 0xffffffff);
   data += std::string(size_t(16) << 20, 'k');
   w.Add(EncodeLookup(Op::Data, KEL_NODE_system_bootOptionFiles_content, std::span(&file, 1)), 0, data);
   std::string path = TempPath("data");
   WriteFile(path, w.Finish(ToolSignature(), "x"));
   data = {};
   ASSERT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_OK);
   KEL_ParamList *keys = KEL_ParamListCreate(1, 1);
   KEL_ParamListAddString(keys, "big.cfg");
   uint32_t length = 0;
   ASSERT_EQ(KEL_GetDataLength(KEL_NODE_system_bootOptionFiles_content, keys, &length), KEL_STATUS_OK);
   ASSERT_EQ(length, uint32_t(16) << 20);
   KELData *out = KELData_Create(4096, nullptr, 0);
   uint64_t total = 0;
   for (uint32_t offset = 0; offset < length; offset += 4096) {
      uint8_t req[8];
      StoreU32(req, offset);
      StoreU32(req + 4, 4096);
      KELData *in = KELData_Create(8, req, 8);
      ASSERT_EQ(KEL_SetData(KEL_NODE_system_bootOptionFiles_content, keys, in, out), KEL_STATUS_OK);
      KELData_Destroy(in);
      uint32_t count;
      std::memcpy(&count, reinterpret_cast<const char *>(out) + 4, 4);
      ASSERT_EQ(count, 4096u);
      total += count;
   }
   EXPECT_EQ(total, length);
   KELData_Destroy(out);
   KEL_ParamListDestroy(keys);
   unlink(path.c_str());
}

// A pipe's buffer grows with the bytes that come, not with the size the
// header claims: a header claiming 3 GiB followed by nothing is a truncated
// file, even where 3 GiB could not be had.
TEST(CacheCheck, APipeGrowsWithItsBytes) {
#if defined(__SANITIZE_ADDRESS__)
   GTEST_SKIP() << "the address sanitizer's own memory does not fit a limit on the address space";
#endif
   std::string header = Worlds(1).substr(0, kHeaderSize);
   StoreU64(At(header, 64), uint64_t(3) << 30);
   StoreU64(At(header, kHeaderCheckOffset), HeaderCheck(At(header, 0)));
   int fds[2];
   ASSERT_EQ(pipe(fds), 0);
   pid_t child = fork();
   if (child == 0) {
      close(fds[1]);
      struct rlimit limit = {size_t(512) << 20, size_t(512) << 20};
      setrlimit(RLIMIT_AS, &limit);
      std::string path = "/dev/fd/" + std::to_string(fds[0]);
      CacheReader r;
      _exit(r.Open(path.c_str(), kCacheQuickOpen) == KEL_STATUS_CACHE_TRUNCATED ? 0 : 1);
   }
   close(fds[0]);
   ASSERT_EQ(write(fds[1], header.data(), header.size()), ssize_t(header.size()));
   ASSERT_EQ(write(fds[1], header.data(), 64), 64);
   close(fds[1]);
   int status;
   ASSERT_EQ(waitpid(child, &status, 0), child);
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A file of format version 3: the commands refuse it, kelcache reads it
// (verified as version 3 was) and its dump builds a version 4 file that
// dumps the same.
TEST(CacheCheck, VersionThreeIsReadByKelcacheOnly) {
   const std::string dir = std::string(ORXKEL_SOURCE_DIR) + "/tests/cachefile/";
   const std::string path = dir + "version3.cache";
   const std::string old = ReadFile(path);
   ASSERT_GT(old.size(), 96u);
   EXPECT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_CACHE_VERSION);
   CacheReader r;
   EXPECT_EQ(r.Attach(old, kCacheQuickOpen), KEL_STATUS_CACHE_VERSION);
   ASSERT_EQ(r.Open(path.c_str(), kCacheVersion3), KEL_STATUS_OK);
   EXPECT_EQ(r.Version(), 3u);
   EXPECT_EQ(r.FileSize(), old.size());
   EXPECT_EQ(r.BuildDate(), "Nov 30 2026");
   CacheHit hit;
   ASSERT_EQ(r.Lookup(NameKey(1001), &hit), KEL_STATUS_OK);
   EXPECT_EQ(hit.data, "initd");

   std::string json, error, rebuilt, again;
   ASSERT_TRUE(DumpCache(old, &json, &error)) << error;
   ASSERT_TRUE(BuildCache(json, &rebuilt, &error)) << error;
   ASSERT_TRUE(DumpCache(rebuilt, &again, &error)) << error;
   EXPECT_EQ(again, json);
   // The snapshot it was made from, with the signature it was made with.
   std::string snapshot = ReadFile(dir + "version3.json"), signature;
   for (uint8_t b : r.Signature()) signature += "0123456789abcdef"[b >> 4], signature += "0123456789abcdef"[b & 15];
   snapshot.insert(snapshot.find('{') + 1, "\"signature\": \"" + signature + "\", ");
   std::string fromSnapshot;
   ASSERT_TRUE(BuildCache(snapshot, &fromSnapshot, &error)) << error;
   EXPECT_EQ(rebuilt, fromSnapshot);

   // Damage in a version 3 file is found as version 3 found it.
   std::string bad = old;
   bad[bad.size() - 2] ^= 1;
   CacheReader damaged;
   EXPECT_EQ(damaged.Attach(bad, kCacheVersion3), KEL_STATUS_CACHE_CORRUPT);
}
