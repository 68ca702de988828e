// The platform library: parameter lists, statuses, reads over cache files,
// the simulator's set and data calls, and the cache reader on damaged files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cachefile.h"
#include "internal.h"
#include "kel/kel.h"
#include "nodetable.h"

using namespace kelplat;

namespace {

// Lets a unique_ptr own a list made by KEL_ParamListCreate, so a failed ASSERT that returns early
// still destroys it.
struct ListDeleter {
   void operator()(KEL_ParamList *l) const { KEL_ParamListDestroy(l); }
};
using List = std::unique_ptr<KEL_ParamList, ListDeleter>;

// Builds a list of integer keys in the given order, the form the lookups below take; for example,
// Keys({1}) selects world 1.
List Keys(std::initializer_list<uint64_t> values) {
   List l(KEL_ParamListCreate(1, 1));
   for (uint64_t v : values) KEL_ParamListAddInt(l.get(), v);
   return l;
}

// These are keys as the cache writer encodes them: an integer key carries its value and no text,
// and a text key carries a zero value and its text.
Key IntKey(uint64_t v) { return Key{KEL_PARAM_INT, v, {}}; }
Key TextKey(std::string t) { return Key{KEL_PARAM_STRING, 0, std::move(t)}; }

// The process id in the name keeps concurrent runs of this binary from sharing a file, and the tag
// keeps files of one run apart.
std::string TempPath(const char *tag) {
   std::string path = ::testing::TempDir() + "orxkel-" + tag + "-" + std::to_string(getpid());
   return path;
}

// Opens in binary mode and replaces any earlier content; the stream closes at the end of the
// statement, so the bytes are written before the next call reads the path.
void WriteFile(const std::string &path, const std::string &bytes) {
   std::ofstream(path, std::ios::binary) << bytes;
}

// A small tree: two worlds (one with a short and one with a long stored
// name), a failing read, a failing listing and boot option file contents.
std::string SmallCache(std::string_view date = "Nov 3 2026") {
   // Each Add pairs an encoded lookup (operation, node, keys) with a stored status and data; the
   // tests below read these back through the public calls.
   CacheWriter w;
   Key k1 = IntKey(1), k2 = IntKey(7), k9 = IntKey(9);
   // Listed as 7 then 1, not sorted, so that ListingsKeepTheirOrder can see the stored order come
   // back.
   std::vector<Key> worlds{k2, k1};
   w.Add(EncodeLookup(Op::List, KEL_NODE_world, {}), 0, EncodeList(worlds));
   w.Add(EncodeLookup(Op::Get, KEL_NODE_world_name, std::span(&k1, 1)), 0, "idle0");
   // 200 bytes, longer than the 128-byte buffers the reads use, so that cutting is exercised.
   w.Add(EncodeLookup(Op::Get, KEL_NODE_world_name, std::span(&k2, 1)), 0, std::string(200, 'x'));
   // A stored failure: a read of key 9 returns this status instead of data.
   w.Add(EncodeLookup(Op::Get, KEL_NODE_world_name, std::span(&k9, 1)), KEL_STATUS_NO_CARTEL, "");
   w.Add(EncodeLookup(Op::List, KEL_NODE_userworld_cartel, {}), KEL_STATUS_FAILURE, "");
   Key file = TextKey("boot.cfg");
   std::string data;
   // The content's header words come before its bytes; the second word caps each chunk, so the 19
   // content bytes come back in five calls of 4, 4, 4, 4 and 3.
   AppendU32(data, 0);
   AppendU32(data, 4);  // at most 4 bytes a call
   data += "kernel=a\nmodules=b\n";
   w.Add(EncodeLookup(Op::Data, KEL_NODE_system_bootOptionFiles_content, std::span(&file, 1)), 0, data);
   // A 32-byte record for the clock node, the size the simulator test reads back.
   w.Add(EncodeLookup(Op::Get, KEL_NODE_hardware_chipset_rtc, {}), 0, std::string(32, '\0'));
   // Signed with this build's own signature, so KEL_CheckSig reports a match on this file.
   return w.Finish(ToolSignature(), date);
}

class CacheTest : public ::testing::Test {
protected:
   // Each test gets a freshly written file attached, so a test that rewrites it
   // (SignatureAndBuildDate does) does not affect the next.
   void SetUp() override {
      path_ = TempPath("cache");
      WriteFile(path_, SmallCache());
      ASSERT_EQ(KEL_UseCache(path_.c_str(), 0), KEL_STATUS_OK);
   }
   void TearDown() override { unlink(path_.c_str()); }
   std::string path_;
};

}  // namespace

TEST(ParamList, KeepsIntegersTextsAndOrder) {
   List l(KEL_ParamListCreate(1, 1));
   ASSERT_TRUE(l);
   // 0x1'0000'0005 needs 33 bits, so the 32-bit read below refuses it while the 64-bit read
   // returns it whole.
   EXPECT_EQ(KEL_ParamListAddInt(l.get(), 0x1'0000'0005ULL), KEL_STATUS_OK);
   EXPECT_EQ(KEL_ParamListAddString(l.get(), "tardisk-a"), KEL_STATUS_OK);
   EXPECT_EQ(KEL_ParamListAddInt(l.get(), uint64_t(-3)), KEL_STATUS_OK);
   ASSERT_EQ(KEL_ParamListUsedCount(l.get()), 3u);

   uint32_t kind;
   // The first 32-bit word of a parameter is its kind; it is copied out rather than read through a
   // cast pointer.
   std::memcpy(&kind, KEL_ParamListGetParam(l.get(), 1), sizeof kind);
   EXPECT_EQ(kind, uint32_t(KEL_PARAM_STRING));
   EXPECT_EQ(KEL_ParamGetInt(KEL_ParamListGetParam(l.get(), 0)), 0x1'0000'0005LL);
   EXPECT_STREQ(KEL_ParamGetString(KEL_ParamListGetParam(l.get(), 1)), "tardisk-a");
   // Reading an integer parameter as text gives null, not a conversion.
   EXPECT_EQ(KEL_ParamGetString(KEL_ParamListGetParam(l.get(), 0)), nullptr);

   int32_t i32;
   uint64_t u64;
   const char *text;
   EXPECT_EQ(KEL_ParamListGetInt32(l.get(), 0, &i32), KEL_STATUS_BAD_PARAM);  // beyond 32 bits
   // uint64_t(-3) is 2^64-3; read as a 32-bit signed value it fits and gives -3, so the range
   // check treats the stored bits as signed.
   EXPECT_EQ(KEL_ParamListGetInt32(l.get(), 2, &i32), KEL_STATUS_OK);
   EXPECT_EQ(i32, -3);
   EXPECT_EQ(KEL_ParamListGetUInt64(l.get(), 0, &u64), KEL_STATUS_OK);
   EXPECT_EQ(u64, 0x1'0000'0005ULL);
   EXPECT_EQ(KEL_ParamListGetString(l.get(), 1, &text), KEL_STATUS_OK);
   EXPECT_STREQ(text, "tardisk-a");
   EXPECT_NE(KEL_ParamListGetString(l.get(), 0, &text), KEL_STATUS_OK);
   EXPECT_NE(KEL_ParamListGetInt32(l.get(), 1, &i32), KEL_STATUS_OK);
   EXPECT_NE(KEL_ParamListGetInt32(l.get(), 3, &i32), KEL_STATUS_OK);
   // Index 3 equals the used count, one past the last parameter.
   EXPECT_EQ(KEL_ParamListGetParam(l.get(), 3), nullptr);

   // Removal takes from the end: two removals leave only the first integer.
   KEL_ParamListRemoveLastParam(l.get());
   KEL_ParamListRemoveLastParam(l.get());
   EXPECT_EQ(KEL_ParamListUsedCount(l.get()), 1u);
   KEL_ParamListRemoveLastParam(l.get());
   KEL_ParamListRemoveLastParam(l.get());  // popping an empty list is harmless
   EXPECT_EQ(KEL_ParamListUsedCount(l.get()), 0u);
}

TEST(KELData, HoldsCapacityAndCountInItsFirstWords) {
   KELData *d = KELData_Create(8, "abcd", 4);
   ASSERT_NE(d, nullptr);
   uint32_t words[2];
   // The KELData header is two 32-bit words, capacity then byte count, here 8 and 4.
   std::memcpy(words, d, sizeof words);
   EXPECT_EQ(words[0], 8u);
   EXPECT_EQ(words[1], 4u);
   EXPECT_EQ(std::memcmp(KELData_GetData(d), "abcd", 4), 0);
   KELData_Destroy(d);
   // A capacity of 2 cannot hold 4 initial bytes, so creation fails with null instead of cutting
   // the bytes.
   EXPECT_EQ(KELData_Create(2, "abcd", 4), nullptr);
}

TEST(Status, FixedStatusesHaveTextsAndUnknownOnesAGenericOne) {
   // Status 0 has its own text, and each of the five fixed statuses must map to a text without
   // "Unknown".
   EXPECT_STREQ(ORX_ReturnStatusToString(0), "Success");
   for (KEL_Status s : {0xbad0001u, 0xbad0007u, 0xbad0014u, 0xbad0017u, 0xbad0062u})
      EXPECT_EQ(std::string(ORX_ReturnStatusToString(s)).find("Unknown"), std::string::npos) << std::hex << s;
   // Any other status is shown in hex without leading zeros.
   EXPECT_STREQ(ORX_ReturnStatusToString(0x1234), "Unknown status 0x1234");
}

TEST(NodeTable, NumbersPathsAndLevels) {
   // The table holds 45 nodes, and both 0 and 46 find nothing.
   EXPECT_EQ(Nodes().size(), 45u);
   const NodeInfo *fds = FindNode(KEL_NODE_userworld_cartel_fd_fds);
   ASSERT_NE(fds, nullptr);
   EXPECT_EQ(fds->path, "userworld/cartel/#/fd/fds/#");
   // Each '#' in a path is one instance level: this path has two, and it ends with one.
   EXPECT_EQ(LevelCount(fds->path), 2u);
   EXPECT_TRUE(EndsWithLevel(fds->path));
   // Level 0 of the tardisk stats path is keyed by text, not by integer.
   EXPECT_EQ(LevelKind(FindNode(KEL_NODE_system_corafs_tardisks_stats)->path, 0), KEL_PARAM_STRING);
   EXPECT_EQ(FindNode(0), nullptr);
   EXPECT_EQ(FindNode(46), nullptr);
   EXPECT_EQ(CpuSched_RunStateElements[1].name, std::string("RUN"));
   EXPECT_GT(CpuSched_NumWaitStates, 0u);
}

TEST_F(CacheTest, ReadsAreExactShorterRecordsZeroFilledLongerOnesCut) {
   char buf[128];
   // The buffer starts as 0x55 so that bytes the read leaves untouched would show; after "idle0"
   // every byte from index 5 to 127 must be zero.
   std::memset(buf, 0x55, sizeof buf);
   EXPECT_EQ(KEL_Get(KEL_NODE_world_name, Keys({1}).get(), buf, sizeof buf), KEL_STATUS_OK);
   EXPECT_STREQ(buf, "idle0");
   for (size_t i = 5; i < sizeof buf; i++) ASSERT_EQ(buf[i], 0) << i;

   // The 200-byte record is cut to the 128-byte buffer with no terminator, so the comparison uses
   // the full buffer length.
   EXPECT_EQ(KEL_Get(KEL_NODE_world_name, Keys({7}).get(), buf, sizeof buf), KEL_STATUS_OK);
   EXPECT_EQ(std::string(buf, sizeof buf), std::string(128, 'x'));
}

TEST_F(CacheTest, StoredFailuresAndMissingEntries) {
   char buf[128];
   // Key 9 returns the failure stored for it, while key 8 has no entry at all.
   EXPECT_EQ(KEL_Get(KEL_NODE_world_name, Keys({9}).get(), buf, sizeof buf), KEL_STATUS_NO_CARTEL);
   EXPECT_EQ(KEL_Get(KEL_NODE_world_name, Keys({8}).get(), buf, sizeof buf), KEL_STATUS_NOT_FOUND);
   // world/name takes one key, so a null key list is refused before any lookup.
   EXPECT_EQ(KEL_Get(KEL_NODE_world_name, nullptr, buf, sizeof buf), KEL_STATUS_BAD_KEY_COUNT);
   EXPECT_EQ(KEL_Get(999, nullptr, buf, sizeof buf), KEL_STATUS_INVALID_NODE);
   KEL_ParamList *list = nullptr;
   EXPECT_EQ(KEL_GetInstanceListAlloc(KEL_NODE_userworld_cartel, nullptr, &list), KEL_STATUS_FAILURE);
   // A failed listing leaves the output list null.
   EXPECT_EQ(list, nullptr);
   // world/name is read with Get and has no listing, so listing it is refused.
   EXPECT_EQ(KEL_GetInstanceListAlloc(KEL_NODE_world_name, nullptr, &list), KEL_STATUS_NOT_A_LIST);
}

TEST_F(CacheTest, ListingsKeepTheirOrder) {
   KEL_ParamList *raw = nullptr;
   ASSERT_EQ(KEL_GetInstanceListAlloc(KEL_NODE_world, nullptr, &raw), KEL_STATUS_OK);
   List list(raw);
   ASSERT_EQ(KEL_ParamListUsedCount(list.get()), 2u);
   // The listing comes back in stored order, 7 then 1.
   EXPECT_EQ(KEL_ParamGetInt(KEL_ParamListGetParam(list.get(), 0)), 7);
   EXPECT_EQ(KEL_ParamGetInt(KEL_ParamListGetParam(list.get(), 1)), 1);
   // The hint variant writes a second list into raw, destroyed here; the first list stays owned by
   // list.
   ASSERT_EQ(KEL_GetInstanceListAllocHint(KEL_NODE_world, nullptr, 0, &raw), KEL_STATUS_OK);
   KEL_ParamListDestroy(raw);
}

TEST(CacheFormat, ListingsOfShortTextKeysDecode) {
   // Short text keys, one of them empty, must decode equal and in the same order.
   std::vector<Key> keys{TextKey("a"), TextKey(""), TextKey("tmp")};
   std::vector<Key> back;
   ASSERT_TRUE(DecodeList(EncodeList(keys), &back));
   EXPECT_EQ(back, keys);
}

TEST_F(CacheTest, SignatureAndBuildDate) {
   char date[21];
   const char *mine = nullptr;
   // Returns 0 when the file's signature matches this build's; date receives the file's build date
   // and mine this build's.
   EXPECT_EQ(KEL_CheckSig(date, sizeof date, &mine), 0);
   EXPECT_STREQ(date, "Nov 3 2026");
   EXPECT_STREQ(mine, ToolBuildDate());

   CacheWriter w;
   w.Add(EncodeLookup(Op::Get, KEL_NODE_system_version, {}), 0, "");
   uint8_t sig[16];
   std::copy(ToolSignature().begin(), ToolSignature().end(), sig);
   sig[0] ^= 1;  // another build's tree
   // The date is longer than the field keeps, so the first 20 characters come back: "a date far
   // too long " with its trailing space.
   WriteFile(path_, w.Finish(sig, "a date far too long for the field"));
   ASSERT_EQ(KEL_UseCache(path_.c_str(), 0), KEL_STATUS_OK);
   // One flipped signature bit is enough for a mismatch.
   EXPECT_NE(KEL_CheckSig(date, sizeof date, &mine), 0);
   EXPECT_STREQ(date, "a date far too long ");
}

TEST_F(CacheTest, SetIsRefusedInCacheMode) {
   List input(KEL_ParamListCreate(0, 6));
   for (int v : {2, 3, 2026, 7, 5, 9}) KEL_ParamListAddInt(input.get(), uint64_t(v));
   // In cache mode no set is applied: the clock node answers read-only, and a node without set
   // support answers not supported.
   EXPECT_EQ(KEL_Set(KEL_NODE_hardware_chipset_rtc, nullptr, input.get(), nullptr, 0), KEL_STATUS_READ_ONLY);
   EXPECT_EQ(KEL_Set(KEL_NODE_system_version, nullptr, input.get(), nullptr, 0), KEL_STATUS_NOT_SUPPORTED);
}

TEST_F(CacheTest, DataCallsReadContentInChunks) {
   List keys(KEL_ParamListCreate(1, 1));
   KEL_ParamListAddString(keys.get(), "boot.cfg");
   uint32_t length = 0;
   // The 19 bytes are "kernel=a\n" (9) and "modules=b\n" (10).
   ASSERT_EQ(KEL_GetDataLength(KEL_NODE_system_bootOptionFiles_content, keys.get(), &length), KEL_STATUS_OK);
   EXPECT_EQ(length, 19u);
   std::string got;
   for (uint32_t offset = 0; offset < length;) {
      uint8_t req[8];
      // The request is two 32-bit words: the offset to read from and the most bytes wanted (16);
      // the reply may carry fewer.
      StoreU32(req, offset);
      StoreU32(req + 4, 16);
      KELData *in = KELData_Create(8, req, 8);
      KELData *out = KELData_Create(17, nullptr, 0);
      ASSERT_EQ(KEL_SetData(KEL_NODE_system_bootOptionFiles_content, keys.get(), in, out), KEL_STATUS_OK);
      uint32_t count;
      // The reply's byte count is its second header word, as the KELData test shows.
      std::memcpy(&count, reinterpret_cast<const char *>(out) + 4, 4);
      ASSERT_LE(count, 4u);  // the stored chunk limit
      // A zero count would leave offset unchanged and loop forever, so it is asserted against.
      ASSERT_GT(count, 0u);
      got.append(static_cast<char *>(KELData_GetData(out)), count);
      // Offsets advance 0, 4, 8, 12, 16, and the last call returns 3, ending at 19.
      offset += count;
      KELData_Destroy(in);
      KELData_Destroy(out);
   }
   EXPECT_EQ(got, "kernel=a\nmodules=b\n");
}

TEST(CacheReader, EveryTruncationFailsWithAStatus) {
   std::string bytes = SmallCache();
   // Every prefix, from zero bytes to one byte short of the whole, must be refused with some
   // non-OK status.
   for (size_t n = 0; n < bytes.size(); n++) {
      CacheReader r;
      EXPECT_NE(r.Attach(std::string_view(bytes.data(), n), 0), KEL_STATUS_OK) << n;
   }
   std::string path = TempPath("trunc");
   WriteFile(path, bytes.substr(0, bytes.size() / 2));
   // Half a file is reported as truncated, while an empty file is not taken as a cache file at
   // all.
   EXPECT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_CACHE_TRUNCATED);
   WriteFile(path, "");
   EXPECT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_CACHE_FORMAT);
   unlink(path.c_str());
   EXPECT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_CACHE_NO_FILE);
   // A directory, a device and a JSON snapshot each get their own status, distinct from damage.
   EXPECT_EQ(KEL_UseCache("/", 0), KEL_STATUS_CACHE_FOLDER);
   EXPECT_EQ(KEL_UseCache("/dev/null", 0), KEL_STATUS_CACHE_NOT_REGULAR);
   WriteFile(path, "  {\"buildDate\": \"Nov 3 2026\", \"tree\": {}}\n");
   EXPECT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_CACHE_JSON);
   unlink(path.c_str());
   char buf[8];
   // After only failed attaches no tree is available, so a read answers NO_TREE.
   EXPECT_EQ(KEL_Get(KEL_NODE_system_bootOption, nullptr, buf, 4), KEL_STATUS_NO_TREE);
}

TEST(CacheReader, ByteFlipsAreCaughtOrHarmless) {
   const std::string good = SmallCache();
   // The seed is fixed, so every run makes the same 3000 damaged copies.
   std::mt19937 rng(42);
   for (int round = 0; round < 3000; round++) {
      std::string bytes = good;
      // One to four flips, each an XOR with 1 to 255, so a flipped byte always changes, though two
      // flips on one byte may cancel.
      int flips = 1 + int(rng() % 4);
      for (int i = 0; i < flips; i++) bytes[rng() % bytes.size()] ^= char(1 + rng() % 255);
      CacheReader checked;
      // With the checksum, any change after the header is refused.
      if (checked.Attach(bytes, 0) == KEL_STATUS_OK) {
         // An accepted file must equal the good one past the header.
         EXPECT_EQ(bytes.substr(kHeaderSize), good.substr(kHeaderSize));
      }
      // Opened quickly (no pass over the data), every lookup stays within
      // the bytes, and verification catches what the checksum catches.
      CacheReader quick;
      if (quick.Attach(bytes, kCacheQuickOpen) == KEL_STATUS_OK) {
         for (uint32_t i = 0; i < quick.SlotCount(); i++) {
            std::string_view key;
            CacheHit hit;
            uint32_t tag;
            // The results are ignored: this loop only drives SlotAt and Lookup over damaged
            // tables, so that any read outside the bytes would happen here.
            if (!quick.SlotAt(i, &key, &hit, &tag)) continue;
            CacheHit again;
            quick.Lookup(key, &again);
         }
         if (quick.Verify(0) == KEL_STATUS_OK) {
            EXPECT_EQ(bytes.substr(kHeaderSize), good.substr(kHeaderSize));
         }
      }
      // Without the checksum, every lookup and entry stays within the bytes.
      CacheReader unchecked;
      if (unchecked.Attach(bytes, KEL_CACHE_NO_CHECKSUM) != KEL_STATUS_OK) continue;
      for (uint32_t i = 0; i < unchecked.EntryCount(); i++) {
         std::string_view key;
         CacheHit hit;
         if (!unchecked.EntryAt(i, &key, &hit)) continue;
         std::vector<Key> keys;
         // DecodeList runs on every entry's data, listing or not, and its result is ignored; it
         // only walks damaged bytes.
         DecodeList(hit.data, &keys);
         CacheHit again;
         unchecked.Lookup(key, &again);
      }
   }
}

TEST(CacheReader, LookupOnAHundredThousandEntries) {
   CacheWriter w;
   // Keys are the multiples of 3 from 0 to 299997, so every key of the form 3i+1 is absent.
   for (uint64_t i = 0; i < 100000; i++) {
      Key k = IntKey(i * 3);
      w.Add(EncodeLookup(Op::Get, KEL_NODE_world_info, std::span(&k, 1)), 0, std::to_string(i));
   }
   std::string bytes = w.Finish(ToolSignature(), "x");
   CacheReader r;
   ASSERT_EQ(r.Attach(bytes, 0), KEL_STATUS_OK);
   // These are the first, second, a middle and the last entry; for example, i=54321 looks up key
   // 162963 and finds "54321", and key 162964 is not found.
   for (uint64_t i : {0ULL, 1ULL, 54321ULL, 99999ULL}) {
      Key k = IntKey(i * 3);
      CacheHit hit;
      ASSERT_EQ(r.Lookup(EncodeLookup(Op::Get, KEL_NODE_world_info, std::span(&k, 1)), &hit), KEL_STATUS_OK);
      EXPECT_EQ(hit.data, std::to_string(i));
      k = IntKey(i * 3 + 1);
      EXPECT_EQ(r.Lookup(EncodeLookup(Op::Get, KEL_NODE_world_info, std::span(&k, 1)), &hit), KEL_STATUS_NOT_FOUND);
   }
}

TEST(Simulator, SetsTheClockAndRefusesImpossibleDates) {
   std::string path = TempPath("sim");
   WriteFile(path, SmallCache());
   // The .rtc file beside the cache is removed before and after, so no earlier run's file changes
   // the result and none is left behind.
   unlink((path + ".rtc").c_str());
   setenv("ORXKEL_SIMULATOR", path.c_str(), 1);
   // The variable must be set before this check and before OrxSyscall_Init.
   ASSERT_TRUE(HostType_OSIsSimulator());
   OrxSyscall_Init(1, 0, 0);
   char date[21];
   const char *mine;
   // The simulator attached the same file, so its signature matches.
   EXPECT_EQ(KEL_CheckSig(date, sizeof date, &mine), 0);

   auto set = [](std::initializer_list<int> v) {
      List input(KEL_ParamListCreate(0, 6));
      // Each value passes through uint32_t first, so a negative int would become a large unsigned
      // value rather than a sign-extended one.
      for (int x : v) KEL_ParamListAddInt(input.get(), uint64_t(uint32_t(x)));
      return KEL_Set(KEL_NODE_hardware_chipset_rtc, nullptr, input.get(), nullptr, 0);
   };
   // The input order is month, day, year, hours, minutes, seconds; this day exists only in a leap
   // year, and the year given is not one.
   EXPECT_EQ(set({2, 29, 2025, 10, 0, 0}), KEL_STATUS_BAD_TIME);  // not a leap year
   EXPECT_EQ(set({13, 1, 2026, 10, 0, 0}), KEL_STATUS_BAD_TIME);
   EXPECT_EQ(set({1, 1, 2026, 24, 0, 0}), KEL_STATUS_BAD_TIME);
   // Accepted: a leap day in a leap year, at a time just inside the hour limit refused above.
   EXPECT_EQ(set({2, 29, 2028, 23, 59, 58}), KEL_STATUS_OK);

   uint8_t rec[32];
   // The record puts the time fields first, then day, month and year, so month and day change
   // places relative to the input.
   ASSERT_EQ(KEL_Get(KEL_NODE_hardware_chipset_rtc, nullptr, rec, sizeof rec), KEL_STATUS_OK);
   const uint32_t want[6] = {23, 59, 58, 29, 2, 2028};  // hours, minutes, seconds, day, month, year
   for (int i = 0; i < 6; i++) EXPECT_EQ(LoadU32(rec + 4 * i), want[i]) << i;

   // Unset so that later tests in this process do not see the variable.
   unsetenv("ORXKEL_SIMULATOR");
   unlink((path + ".rtc").c_str());
   unlink(path.c_str());
}

// Offsets are 32 bits, so a header claiming a file of 4 GiB or more is
// damage, refused from the header alone.
TEST(CacheReader, SizesBeyondThirtyTwoBitOffsetsAreRefusedAtOnce) {
   std::string bytes = SmallCache();
   // The header with another size and its check made again.
   auto resized = [](std::string b, uint64_t total) {
      auto *p = reinterpret_cast<uint8_t *>(b.data());
      // Offset 64 holds the total size the header claims; the header check is recomputed so that
      // only the size is wrong.
      StoreU64(p + 64, total);
      StoreU64(p + kHeaderCheckOffset, HeaderCheck(p));
      return b;
   };
   auto claim = [&](uint64_t total) {
      std::string b = resized(bytes, total);
      CacheReader r;
      return r.Attach(b, 0);
   };
   // One byte more than present, but within 32 bits, is a plain truncation; 2^32 and beyond is
   // corruption.
   EXPECT_EQ(claim(bytes.size() + 1), KEL_STATUS_CACHE_TRUNCATED);
   EXPECT_EQ(claim(uint64_t(1) << 32), KEL_STATUS_CACHE_CORRUPT);
   EXPECT_EQ(claim(~uint64_t(0)), KEL_STATUS_CACHE_CORRUPT);

   // A sparse file of 4 GiB and 4 KiB whose header claims exactly its size:
   // refused without reading it.
   std::string path = TempPath("huge");
   // 2^32 + 4096 bytes: the header claims exactly the file's real size, so only the 32-bit rule
   // can refuse it.
   const uint64_t huge = (uint64_t(1) << 32) + 4096;
   std::string header = resized(bytes.substr(0, kHeaderSize), huge);
   WriteFile(path, header);
   // truncate extends the file with holes, so the data is never written.
   if (truncate(path.c_str(), off_t(huge)) != 0) {
      unlink(path.c_str());
      GTEST_SKIP() << "this file system cannot hold a sparse file of 4 GiB";
   }
   auto start = std::chrono::steady_clock::now();
   EXPECT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_CACHE_CORRUPT);
   // A refusal within one second shows the 4 GiB were not read.
   EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
   unlink(path.c_str());
}

// Opening checks the header and where the tables lie, not the data: a
// damaged data byte passes opening and is caught by the full verification.
TEST(CacheReader, QuickOpenLeavesTheDataToVerification) {
   std::string bytes = SmallCache();
   // A flip near the end, in the data: quick opening accepts it, and only Verify or a full attach
   // sees it.
   bytes[bytes.size() - 3] ^= 0x40;
   CacheReader quick;
   ASSERT_EQ(quick.Attach(bytes, kCacheQuickOpen), KEL_STATUS_OK);
   EXPECT_EQ(quick.Verify(0), KEL_STATUS_CACHE_CORRUPT);
   CacheReader full;
   EXPECT_EQ(full.Attach(bytes, 0), KEL_STATUS_CACHE_CORRUPT);

   // Any change to the header after the magic and the version is refused at
   // opening: flags, signature, build date, the fields that place the
   // tables, the reserved bytes and the check itself.
   const std::string good = SmallCache();
   // Bit 96 is byte 12, so the first 12 bytes (the magic and the 32-bit version at offset 8) are
   // skipped, and each later header bit is flipped on its own.
   for (size_t bit = 12 * 8; bit < kHeaderSize * 8; bit++) {
      std::string b = good;
      b[bit / 8] ^= char(1 << bit % 8);
      CacheReader r;
      EXPECT_EQ(r.Attach(b, kCacheQuickOpen), KEL_STATUS_CACHE_CORRUPT) << bit;
   }
   // A file of the previous format version gets the version status.
   std::string old = SmallCache();
   // The version word at offset 8 is set to 1.
   StoreU32(reinterpret_cast<uint8_t *>(old.data()) + 8, 1);
   CacheReader r;
   EXPECT_EQ(r.Attach(old, kCacheQuickOpen), KEL_STATUS_CACHE_VERSION);
}

// Every entry is found through the slot table, and the entries come back
// in key order whatever slots they hash to.
TEST(CacheReader, EntriesInKeyOrder) {
   CacheWriter w;
   for (uint64_t i = 0; i < 1000; i++) {
      // 7919 shares no factor with 1000, so i*7919 % 1000 visits each of 0..999 once in scrambled
      // order: i=1 gives 919, and i=2 gives 838.
      Key k = IntKey(i * 7919 % 1000);
      w.Add(EncodeLookup(Op::Get, KEL_NODE_world_info, std::span(&k, 1)), 0, std::to_string(i));
   }
   std::string bytes = w.Finish(ToolSignature(), "x");
   CacheReader r;
   ASSERT_EQ(r.Attach(bytes, 0), KEL_STATUS_OK);
   ASSERT_EQ(r.EntryCount(), 1000u);
   std::string previous;
   for (uint32_t i = 0; i < r.EntryCount(); i++) {
      std::string_view key;
      CacheHit hit;
      ASSERT_TRUE(r.EntryAt(i, &key, &hit));
      // previous starts empty, below any key; the strict comparison also rules out a key coming
      // twice.
      EXPECT_LT(previous, std::string(key));
      previous = key;
   }
}

// A pipe is read whole; a FIFO that nobody writes to ends at once.
TEST(CacheReader, PipesAreReadWhole) {
   std::string fifo = TempPath("fifo");
   // A FIFO left by an interrupted run would make mkfifo fail, so the name is removed first.
   unlink(fifo.c_str());
   ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
   auto start = std::chrono::steady_clock::now();
   EXPECT_EQ(KEL_UseCache(fifo.c_str(), 0), KEL_STATUS_CACHE_EMPTY_PIPE);
   // The two-second bound shows the call did not wait for a writer.
   EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
   unlink(fifo.c_str());

   // Through /dev/fd/N of a pipe whose writer is this process: the whole
   // file, then the end of the stream.
   auto throughPipe = [](const std::string &bytes) {
      int fds[2];
      EXPECT_EQ(pipe(fds), 0);
      // The child writes at most 100 bytes at a time, so the reader gets many short reads and must
      // collect the whole stream.
      pid_t child = fork();
      if (child == 0) {
         close(fds[0]);
         for (size_t at = 0; at < bytes.size();) {
            ssize_t n = write(fds[1], bytes.data() + at, std::min<size_t>(bytes.size() - at, 100));
            // _exit ends the child without running this process's exit handlers or the test
            // framework's teardown.
            if (n <= 0) _exit(1);
            at += size_t(n);
         }
         _exit(0);
      }
      // The parent's write end must be closed; otherwise the reader would never see the end of the
      // stream.
      close(fds[1]);
      std::string path = "/dev/fd/" + std::to_string(fds[0]);
      KEL_Status status = KEL_UseCache(path.c_str(), 0);
      // The child is reaped after the read, and its exit status is not examined.
      close(fds[0]);
      int wstatus;
      waitpid(child, &wstatus, 0);
      return status;
   };
   EXPECT_EQ(throughPipe(SmallCache()), KEL_STATUS_OK);
   char name[8];
   List keys = Keys({1});
   // The pipe's contents stay usable after the pipe is closed: a read still finds "idle0".
   EXPECT_EQ(KEL_Get(KEL_NODE_world_name, keys.get(), name, sizeof name), KEL_STATUS_OK);
   EXPECT_STREQ(name, "idle0");
   std::string cut = SmallCache();
   // One byte short is truncation, while one byte extra, beyond the size in the header, is
   // corruption.
   EXPECT_EQ(throughPipe(cut.substr(0, cut.size() - 1)), KEL_STATUS_CACHE_TRUNCATED);
   EXPECT_EQ(throughPipe(cut + "x"), KEL_STATUS_CACHE_CORRUPT);
   EXPECT_EQ(throughPipe("{\"tree\": {}}"), KEL_STATUS_CACHE_JSON);
   // A header claiming more than 32-bit offsets reach: refused from the header.
   std::string huge = SmallCache();
   StoreU64(reinterpret_cast<uint8_t *>(huge.data()) + 64, uint64_t(1) << 32);
   EXPECT_EQ(throughPipe(huge), KEL_STATUS_CACHE_CORRUPT);
}

// Texts of a list live in chunks that never move: a text read early stays
// valid while thousands more are appended, and removing the last entries
// gives their room back for the next ones.
TEST(ParamListTexts, StayInPlaceAcrossGrowth) {
   List l(KEL_ParamListCreate(1, 1));
   ASSERT_EQ(KEL_ParamListAddString(l.get(), "first"), KEL_STATUS_OK);
   // The pointer is taken before growth and checked again after 5000 more adds and after removals.
   const char *first = KEL_ParamGetString(KEL_ParamListGetParam(l.get(), 0));
   std::string big(5000, 'b');  // larger than a chunk
   for (int i = 0; i < 5000; i++)
      ASSERT_EQ(KEL_ParamListAddString(l.get(), i == 2500 ? big.c_str() : std::to_string(i).c_str()), KEL_STATUS_OK);
   EXPECT_STREQ(first, "first");
   // i=2500 lands at index 2501, because "first" is at index 0.
   EXPECT_EQ(KEL_ParamGetString(KEL_ParamListGetParam(l.get(), 2501)), big);
   EXPECT_STREQ(KEL_ParamGetString(KEL_ParamListGetParam(l.get(), 5000)), "4999");
   // Ten removals leave 4991 parameters, indices 0 to 4990; "again" takes index 4991, and index
   // 4990 still holds i=4989.
   for (int i = 0; i < 10; i++) KEL_ParamListRemoveLastParam(l.get());
   ASSERT_EQ(KEL_ParamListAddString(l.get(), "again"), KEL_STATUS_OK);
   EXPECT_STREQ(KEL_ParamGetString(KEL_ParamListGetParam(l.get(), 4991)), "again");
   EXPECT_STREQ(KEL_ParamGetString(KEL_ParamListGetParam(l.get(), 4990)), "4989");
   EXPECT_STREQ(first, "first");
   // A walk's key list: the same text key added and removed over and over
   // takes no more room.
   List keys(KEL_ParamListCreate(1, 1));
   KEL_ParamListAddInt(keys.get(), 1);
   for (int i = 0; i < 100000; i++) {
      ASSERT_EQ(KEL_ParamListAddString(keys.get(), "boot.cfg"), KEL_STATUS_OK);
      KEL_ParamListRemoveLastParam(keys.get());
   }
   // chunks is the list's internal store of text chunks; one is enough when each add reuses the
   // room the removal before it gave back.
   EXPECT_LE(keys->chunks.size(), 1u);
}
