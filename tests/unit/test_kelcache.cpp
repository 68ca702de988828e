// kelcache: snapshots to cache files and back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cachefile.h"
#include "kel/kel.h"
#include "nodetable.h"
#include "snapshot.h"

using namespace kelplat;

namespace {

// Test keys: an integer key carries its value and empty text, and a text key carries value 0 and
// the text. The listing comparisons below use whole Key values, so the tests build expected keys
// through these two helpers too.
Key Int(uint64_t v) { return Key{KEL_PARAM_INT, v, {}}; }
Key Text(std::string t) { return Key{KEL_PARAM_STRING, 0, std::move(t)}; }

// Builds cache bytes from JSON. A failed build is recorded as a non-fatal failure showing the
// builder's message, but the test goes on with whatever the builder left in bytes.
std::string MustBuild(const std::string &json) {
   std::string bytes, error;
   EXPECT_TRUE(BuildCache(json, &bytes, &error)) << error;
   return bytes;
}

// Dumps cache bytes back to JSON. As with MustBuild, a failed dump does not stop the test; the
// message shows DumpCache's error text.
std::string MustDump(std::string_view bytes) {
   std::string json, error;
   EXPECT_TRUE(DumpCache(bytes, &json, &error)) << error;
   return json;
}

// Expects the build to fail, shows the offending JSON if it succeeds instead, and returns only the
// error text. Callers compare that text whole or by prefix.
std::string BuildError(const std::string &json) {
   std::string bytes, error;
   EXPECT_FALSE(BuildCache(json, &bytes, &error)) << json;
   return error;
}

// A built snapshot, open for lookups.
class Built {
public:
   // The member list puts bytes_ before reader_, so the built bytes exist by the time the body
   // attaches the reader to them. A build or attach failure is only a non-fatal expectation, so
   // later lookups in the same test still run.
   explicit Built(const std::string &json) : bytes_(MustBuild(json)) {
      EXPECT_EQ(reader_.Attach(bytes_, 0), KEL_STATUS_OK);
   }
   // Encodes the operation, node and keys into one lookup key. Only a lookup status of
   // KEL_STATUS_OK yields a hit, and any other status gives nullopt. An entry stored with a
   // failing status of its own, such as NO_CARTEL, still comes back as a hit whose status field
   // holds that value.
   std::optional<CacheHit> Find(Op op, KEL_Node node, const std::vector<Key> &keys = {}) const {
      CacheHit hit;
      if (reader_.Lookup(EncodeLookup(op, node, keys), &hit) != KEL_STATUS_OK) return std::nullopt;
      return hit;
   }
   // Fetches the List entry and decodes it into keys. A missing entry or undecodable data is a
   // non-fatal failure, and the caller then gets whatever DecodeList left in out (empty if it was
   // never called).
   std::vector<Key> Listing(KEL_Node node, const std::vector<Key> &keys = {}) const {
      std::vector<Key> out;
      std::optional<CacheHit> hit = Find(Op::List, node, keys);
      EXPECT_TRUE(hit && DecodeList(hit->data, &out));
      return out;
   }
   const std::string &bytes() const { return bytes_; }
   const CacheReader &reader() const { return reader_; }

private:
   std::string bytes_;
   CacheReader reader_;
};

// The record as a read of the node's size sees it (short records zero-filled).
std::string Record(const Built &b, KEL_Node node, const std::vector<Key> &keys = {}) {
   // Builds the record with Get, then pads it with zeros up to the node's recordSize. Data already
   // longer than the record size is kept whole. For example, a world name stored as the 9 bytes
   // "netpoll-0" comes back as 128 bytes with 119 trailing zeros.
   std::optional<CacheHit> hit = b.Find(Op::Get, node, keys);
   EXPECT_TRUE(hit.has_value());
   std::string rec(hit ? hit->data : "");
   rec.resize(std::max<size_t>(rec.size(), FindNode(node)->recordSize), '\0');
   return rec;
}

// Reads 4 bytes at any offset, aligned or not (offset 45 is used below), in LoadU32's byte order.
// The caller must keep off + 4 within rec.
uint32_t U32At(const std::string &rec, size_t off) {
   return LoadU32(reinterpret_cast<const uint8_t *>(rec.data()) + off);
}

// Compares bytes, not JSON text, against the original: the input JSON may be written in any
// accepted form. Rebuilding the dump must give the first bytes exactly, and dumping that rebuild
// must reproduce the dump text, so a second pass changes nothing.
void ExpectRoundTrip(const std::string &json) {
   std::string first = MustBuild(json);
   std::string dumped = MustDump(first);
   EXPECT_EQ(MustBuild(dumped), first) << dumped;
   EXPECT_EQ(MustDump(MustBuild(dumped)), dumped);
}

// Touches each feature of the format once.
constexpr char kSmall[] = R"({
  "buildDate": "Nov 30 2026",
  "signature": "00112233445566778899aabbccddeeff",
  "capture": {"host": "build-07", "time": "2026-05-01T10:20:30Z", "tool": "kelcache 1.0.0",
              "skipped": ["3 x processes ended during the capture", ""]},
  "simulator": {"corafsRoot": "/srv/root",
                "corafsRules": [{"path": "bin", "kind": "tardisk", "disk": "core.tgz", "flags": 4}]},
  "tree": {
    "world": {
      "7": {"name": "netpoll-0", "info": {"worldId": 7, "groupId": -1, "type": "0x21", "securityDomain": 5}},
      "1": {"name": {"$size": 3, "text": "idle0"}},
      "-1": {"$unlisted": true, "info": {"$status": "NO_CARTEL"}},
      "0x20": {"info": {"$raw": "01020304", "sessionId": 9}}
    },
    "userworld": {"cartel": {"$listStatus": "0xbad0062", "1001": {
      "cmdline": "/bin/sh /opt/job.sh",
      "child": {"1002": {"state": 1}, "1003": {"$unlisted": true, "state": 0}},
      "fd": {"fds": {"$noListing": true, "0": {"type": "CHAR", "description": "/dev/null"}}}}}},
    "sched": {"Vcpus": {"7": {"stats": {"affinity": "2", "stateTimes": {"usedTime": 1500000}}}}},
    "hardware": {
      "chipset": {"rtc": {"$setStatus": "BAD_TIME", "year": 2026, "month": 11}},
      "interrupts": {"cookieList": {"48": {"ORXDevices": {"pnic0": {}, "$int:5": null}}}},
      "acpi": {"tables": {"0": {"buffers": {"0": {"signature": "SSDT", "text": "abc"}}}}}
    },
    "system": {
      "bootMAC": {"pxe": 1, "mac": "00:1b:21:4a:6c:10"},
      "corafs": {"tardisks": {"$text:$odd": {}, "core.tgz": {"stats": {"size": 4096}}},
                 "inodes": {"9": {"stats": {"unlinked": true, "name": "gone"}}}},
      "bootOptionFiles": {
        "boot.cfg": {"content": "kernel=a\nmodules=b\n"},
        "big.cfg": {"content": {"pattern": "0123456789\n", "length": 100000, "chunkLimit": 4096}},
        "bad.cfg": {"content": {"status": "NOT_FOUND", "readStatus": 1, "hex": "00ff"}}
      }
    }
  },
  "rawEntries": [{"key": "4ce703", "data": "ffffffff"}]
})";

}  // namespace

// kSmall uses hex keys, "$size", "$raw", unlisted instances, statuses and patterned contents, so
// every one of those forms must dump to JSON that builds back to identical bytes.
TEST(Kelcache, RoundTripIsByteIdentical) { ExpectRoundTrip(kSmall); }

// Levels of many instances: the listing keeps the order given (here
// descending), the dump writes it back in that order, and a key given twice
// far apart is still found.
TEST(Kelcache, LargeLevelsKeepTheirOrder) {
   // The count is large enough that lookups of a repeated key cannot succeed by comparing only
   // against nearby members.
   constexpr uint64_t kWorlds = 3000;
   std::string json = R"({"tree": {"world": {)";
   // Emits members from 3000 down to 1, each named "w" plus its ID, with a comma before every
   // member except the first. The braces stay open so the later lines can append more members
   // before closing them with "}}}".
   for (uint64_t id = kWorlds; id > 0; id--)
      json += (id == kWorlds ? "" : ", ") + ("\"" + std::to_string(id) + "\": {\"name\": \"w" + std::to_string(id) + "\"}");
   Built b(json + "}}}");
   std::vector<Key> listed = b.Listing(KEL_NODE_world);
   ASSERT_EQ(listed.size(), kWorlds);
   // The listing keeps JSON order rather than sorting: listed[0] is 3000 and listed[2999] is 1.
   for (uint64_t i = 0; i < kWorlds; i++) EXPECT_EQ(listed[i].value, kWorlds - i);
   std::string dumped = MustDump(b.bytes());
   // In the dump, the member for 3000 appears before the member for 1, which keeps the descending
   // order written here.
   EXPECT_LT(dumped.find("\"3000\": {"), dumped.find("\"1\": {"));
   ExpectRoundTrip(json + "}}}");
   // 0xbb8 is 3000 in hex, so the key is the same as the first member written in a different
   // spelling. It is refused as a repeated instance key, not as a repeated member name.
   EXPECT_EQ(BuildError(json + R"(, "0xbb8": {}}}})"), "/tree/world/0xbb8: the same instance key as an earlier member");
   // "1500" repeats a member name verbatim, about 1500 members after its first appearance, and is
   // reported as a member given twice.
   EXPECT_EQ(BuildError(json + R"(, "1500": {}}}})"), "/tree/world/1500: member given twice");
}

TEST(Kelcache, ExampleHostBuildsAndRoundTrips) {
   // ORXKEL_SOURCE_DIR must be defined when the tests are compiled. If the example file is missing
   // or empty, nothing reaches the stream and the assertion below stops the test.
   std::ifstream in(std::string(ORXKEL_SOURCE_DIR) + "/examples/host.json");
   std::stringstream json;
   json << in.rdbuf();
   ASSERT_FALSE(json.str().empty());
   ExpectRoundTrip(json.str());
}

TEST(Kelcache, HeaderCarriesSignatureAndBuildDate) {
   Built b(kSmall);
   // The build date is read back exactly as the "buildDate" member gave it.
   EXPECT_EQ(b.reader().BuildDate(), "Nov 30 2026");
   // Only the ends of the 16-byte signature are checked: the first byte from its leading "00" and
   // the last from its trailing "ff".
   EXPECT_EQ(b.reader().Signature()[0], 0x00);
   EXPECT_EQ(b.reader().Signature()[15], 0xff);
   // Without them: the tool's own signature, and "unknown".
   Built d(R"({"tree": {}})");
   // Without a "signature" member the header carries ToolSignature(), and without a "buildDate"
   // member it reads "unknown". An empty tree stores no entries, since header fields are not
   // counted as entries.
   EXPECT_TRUE(std::equal(ToolSignature().begin(), ToolSignature().end(), d.reader().Signature().begin()));
   EXPECT_EQ(d.reader().BuildDate(), "unknown");
   EXPECT_EQ(d.reader().EntryCount(), 0u);
}

TEST(Kelcache, FieldsLandAtTheirOffsets) {
   Built b(kSmall);
   std::string info = Record(b, KEL_NODE_world_info, {Int(7)});
   // In this record worldId sits at offset 0 and groupId at offset 4.
   EXPECT_EQ(U32At(info, 0), 7u);
   // groupId -1 is stored as its 32-bit two's complement value.
   EXPECT_EQ(U32At(info, 4), 0xffffffffu);   // groupId -1
   EXPECT_EQ(U32At(info, 28), 0x21u);        // type given as hex text
   // securityDomain starts at byte 45, an offset not divisible by 4, which is why U32At loads by
   // bytes.
   EXPECT_EQ(U32At(info, 45), 5u);           // securityDomain, unaligned
   // Every byte from 49 onward is zero. Fields absent from the JSON stay zero, and securityDomain
   // (bytes 45 to 48) is the last field that was set.
   EXPECT_EQ(info.find_first_not_of('\0', 49), std::string::npos);

   std::string rtc = Record(b, KEL_NODE_hardware_chipset_rtc);
   // Month sits at offset 16 and year at 20, whatever order the JSON members were written in.
   EXPECT_EQ(U32At(rtc, 16), 11u);
   EXPECT_EQ(U32At(rtc, 20), 2026u);

   std::string mac = Record(b, KEL_NODE_system_bootMAC);
   // pxe fills byte 0, and the six colon-separated hex pairs of "mac" fill bytes 1 to 6.
   EXPECT_EQ(mac.substr(0, 7), std::string("\x01\x00\x1b\x21\x4a\x6c\x10", 7));

   // An ACPI buffer's length defaults to the table bytes given.
   std::string acpi = Record(b, KEL_NODE_hardware_acpi_tables_buffers, {Int(0), Int(0)});
   // Signature bytes take offsets 0 to 3, the length field is a u32 at offset 5, and the table
   // text starts at offset 9. No "length" member was given, so the length is the 3 bytes of "abc".
   EXPECT_EQ(acpi.substr(0, 4), "SSDT");
   EXPECT_EQ(U32At(acpi, 5), 3u);
   EXPECT_EQ(acpi.substr(9, 3), "abc");

   std::string inode = Record(b, KEL_NODE_system_corafs_inodes_stats, {Int(9)});
   // "unlinked": true shows up as the signed value -4 at offset 20, and "name" as NUL-terminated
   // text at offset 288.
   EXPECT_EQ(int32_t(U32At(inode, 20)), -4);
   EXPECT_EQ(inode.substr(288, 5), std::string("gone\0", 5));
}

TEST(Kelcache, RecordsAreStoredWithoutTrailingZeros) {
   Built b(kSmall);
   // 128-byte name records hold just their text; the reader zero-fills.
   EXPECT_EQ(b.Find(Op::Get, KEL_NODE_world_name, {Int(7)})->data, "netpoll-0");
   EXPECT_EQ(b.Find(Op::Get, KEL_NODE_userworld_cartel_cmdline, {Int(1001)})->data, "/bin/sh /opt/job.sh");
   // "$size" keeps the stored length exactly, even cutting the text.
   EXPECT_EQ(b.Find(Op::Get, KEL_NODE_world_name, {Int(1)})->data, "idl");
   // Fields overlay "$raw".
   std::string info(b.Find(Op::Get, KEL_NODE_world_info, {Int(0x20)})->data);
   EXPECT_EQ(info.substr(0, 4), "\x01\x02\x03\x04");
   // The stored size is 25 because storage ends at sessionId's value byte at offset 24. The zero
   // bytes after it are trimmed.
   EXPECT_EQ(info.size(), 25u);  // ends with sessionId's only non-zero byte
   EXPECT_EQ(info[24], 9);
}

TEST(Kelcache, StoredSizeAndRawComeBackInTheDump) {
   // Covers three forms: a "$size" larger than the text, a "$raw" holding a NUL and a 0xff byte,
   // and an info record cut to 2 bytes while its name is ordinary text.
   std::string json = MustDump(MustBuild(R"({"tree": {"world": {
      "1": {"name": {"$size": 200, "text": "long"}},
      "2": {"name": {"$raw": "41424300ff"}},
      "3": {"name": "exactly-four", "info": {"$size": 2}}}}})"));
   // A stored length that differs from the text length must reappear as "$size", or the rebuild
   // would store different bytes.
   EXPECT_NE(json.find(R"("$size": 200)"), std::string::npos) << json;
   EXPECT_NE(json.find(R"("$raw": "41424300ff")"), std::string::npos) << json;
   EXPECT_NE(json.find(R"("$size": 2)"), std::string::npos) << json;
   // Text with no special bytes dumps back as a plain string, not as "$raw".
   EXPECT_NE(json.find(R"("name": "exactly-four")"), std::string::npos) << json;
}

TEST(Kelcache, TextsMayFillTheirFieldWithoutNul) {
   // 128 bytes exactly fill a world name record, so the text is stored with no terminating NUL.
   std::string full(128, 'w');
   Built b(R"({"tree": {"world": {"1": {"name": ")" + full + R"("}}}})");
   EXPECT_EQ(b.Find(Op::Get, KEL_NODE_world_name, {Int(1)})->data, full);
   // The dump writes the full 128-byte text, not a cut one.
   EXPECT_NE(MustDump(b.bytes()).find(full), std::string::npos);
   // One byte more is refused, and the error names the size, 129 bytes.
   EXPECT_NE(BuildError(R"({"tree": {"world": {"1": {"name": ")" + full + R"(w"}}}})").find("129 bytes"),
             std::string::npos);
}

TEST(Kelcache, ListingsFollowMemberOrderAndKeyForms) {
   Built b(kSmall);
   // The "-1" instance is absent because it is "$unlisted", and the order 7, 1, 0x20 is the member
   // order in kSmall.
   EXPECT_EQ(b.Listing(KEL_NODE_world), (std::vector<Key>{Int(7), Int(1), Int(0x20)}));
   // "$text:$odd" stands for the text key "$odd", a name that would otherwise read as a control
   // member.
   EXPECT_EQ(b.Listing(KEL_NODE_system_corafs_tardisks), (std::vector<Key>{Text("$odd"), Text("core.tgz")}));
   // "$int:5" forces an integer key among text keys. Both {} and null are accepted as member
   // values here.
   EXPECT_EQ(b.Listing(KEL_NODE_hardware_interrupts_cookieList_ORXDevices, {Int(48)}),
             (std::vector<Key>{Text("pnic0"), Int(5)}));
   // "-1" is the two's complement key; unlisted, it is still readable.
   std::optional<CacheHit> hidden = b.Find(Op::Get, KEL_NODE_world_info, {Int(~0ULL)});
   ASSERT_TRUE(hidden);
   EXPECT_EQ(hidden->status, uint32_t(KEL_STATUS_NO_CARTEL));
   // A level with no listing node (sched/Vcpus) stores reads only.
   EXPECT_TRUE(b.Find(Op::Get, KEL_NODE_sched_Vcpus_stats_affinity, {Int(7)}));
}

TEST(Kelcache, FailingListingsAndMissingOnes) {
   Built b(kSmall);
   // "$listStatus" stores the listing with a failing status instead of keys, while the instances
   // under it remain readable.
   std::optional<CacheHit> cartels = b.Find(Op::List, KEL_NODE_userworld_cartel);
   ASSERT_TRUE(cartels);
   EXPECT_EQ(cartels->status, uint32_t(KEL_STATUS_NO_CARTEL));
   EXPECT_TRUE(b.Find(Op::Get, KEL_NODE_userworld_cartel_cmdline, {Int(1001)}));
   // 1003 is "$unlisted", so only 1002 is listed.
   EXPECT_EQ(b.Listing(KEL_NODE_userworld_cartel_child, {Int(1001)}), std::vector<Key>{Int(1002)});
   // 1003 still has a Get entry because its state field, although zero, was given.
   EXPECT_TRUE(b.Find(Op::Get, KEL_NODE_userworld_cartel_child, {Int(1001), Int(1003)}));
   // "$noListing": reads without a listing entry.
   EXPECT_FALSE(b.Find(Op::List, KEL_NODE_userworld_cartel_fd_fds, {Int(1001)}));
   EXPECT_TRUE(b.Find(Op::Get, KEL_NODE_userworld_cartel_fd_fds, {Int(1001), Int(0)}));
   // An empty object of instances is an empty listing; a missing one is no entry.
   Built e(R"({"tree": {"world": {}}})");
   EXPECT_TRUE(e.Listing(KEL_NODE_world).empty());
   EXPECT_FALSE(e.Find(Op::List, KEL_NODE_userworld_cartel));
}

TEST(Kelcache, DataContents) {
   Built b(kSmall);
   // Dereferences the hit directly, so each file name used must have a Data entry.
   auto data = [&](const char *file) { return *b.Find(Op::Data, KEL_NODE_system_bootOptionFiles_content, {Text(file)}); };
   CacheHit plain = data("boot.cfg");
   EXPECT_EQ(plain.status, 0u);
   // Data begins with two u32 words: the read status (0 here) and a chunk limit, which is all ones
   // when "chunkLimit" is not given. The content bytes follow.
   EXPECT_EQ(plain.data, std::string("\0\0\0\0\xff\xff\xff\xff", 8) + "kernel=a\nmodules=b\n");

   CacheHit big = data("big.cfg");
   // The 11-byte pattern is repeated up to 100000 bytes. 100000 is 9090 × 11 + 10, so the last
   // copy stops after "0123456789".
   ASSERT_EQ(big.data.size(), 8u + 100000u);
   // The second prefix word carries the 4096 given as "chunkLimit".
   EXPECT_EQ(U32At(std::string(big.data.substr(4, 4)), 0), 4096u);
   EXPECT_EQ(big.data.substr(8, 12), "0123456789\n0");
   EXPECT_EQ(big.data.substr(big.data.size() - 11), "\n0123456789");  // cut at the length

   CacheHit bad = data("bad.cfg");
   EXPECT_EQ(bad.status, uint32_t(KEL_STATUS_NOT_FOUND));
   // readStatus 1 fills the first word, low byte first. The chunk limit stays all ones, and the
   // "hex" bytes follow. The entry status comes from "status".
   EXPECT_EQ(bad.data, std::string("\x01\0\0\0\xff\xff\xff\xff\x00\xff", 10));

   // A long repeated content dumps as its pattern, not as 100000 bytes.
   std::string json = MustDump(b.bytes());
   EXPECT_NE(json.find(R"("pattern": "0123456789\n")"), std::string::npos);
   // Writing the 100000 bytes out in full would exceed this bound, so the dump must have used the
   // pattern form.
   EXPECT_LT(json.size(), 20000u);
}

// Long contents dump as a pattern exactly when they repeat one of at most
// 4096 bytes (the shortest such); those that only nearly repeat dump whole.
TEST(Kelcache, LongContentsDumpAsTheirShortestPattern) {
   // Appends whole copies of the unit until at least length bytes exist, then cuts to length. The
   // last copy may be partial.
   auto repeat = [](const std::string &unit, size_t length) {
      std::string out;
      while (out.size() < length) out += unit;
      return out.substr(0, length);
   };
   const std::string a4095b = std::string(4095, 'a') + "b", a4096b = std::string(4096, 'a') + "b";
   const struct {
      std::string content;
      // Each case builds a content, dumps it, and checks which form the dump used. It then
      // rebuilds from the dump and expects the same bytes.
      std::string pattern;  // empty: dumped whole
   } kCases[] = {
      {std::string(70000, 'a'), "a"},
      {std::string(69999, 'a') + "b", ""},
      {"b" + std::string(69999, 'a'), ""},
      {repeat("abcabcabd", 70001), "abcabcabd"},  // cut inside the pattern
      {repeat("ab", 8192) + "x" + repeat("ab", 70000), ""},  // repeats for the first 8 KiB only
      {repeat(a4095b, 70000), a4095b},
      {repeat(a4096b, 70000), ""},
   };
   for (const auto &c : kCases) {
      // The content goes into the JSON unescaped, which works only because every case uses plain
      // letters.
      std::string bytes = MustBuild(R"({"tree": {"system": {"bootOptionFiles": {"f": {"content": ")" + c.content +
                                    R"("}}}}})");
      std::string json = MustDump(bytes);
      if (c.pattern.empty())
         EXPECT_NE(json.find(R"("content": ")" + c.content + '"'), std::string::npos) << c.content.substr(0, 20);
      else
         EXPECT_NE(json.find(R"("pattern": ")" + c.pattern + '"'), std::string::npos) << c.pattern.substr(0, 20);
      // Both forms, pattern and whole text, must rebuild to the bytes first built.
      EXPECT_EQ(MustBuild(json), bytes);
   }
}

TEST(Kelcache, ThePlatformReadsWhatWasBuilt) {
   // The process ID in the file name keeps concurrent test runs from sharing a file.
   std::string path = ::testing::TempDir() + "kelcache-" + std::to_string(getpid()) + ".cache";
   std::ofstream(path, std::ios::binary) << MustBuild(kSmall);
   // From here the platform calls are answered from this cache file, not from the built bytes in
   // memory.
   ASSERT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_OK);

   KEL_ParamList *keys = KEL_ParamListCreate(1, 1);
   KEL_ParamListAddInt(keys, 7);
   char name[128];
   // The 128-byte buffer matches the name record size, and the 9 stored bytes come back
   // zero-filled, so strcmp finds the terminator.
   EXPECT_EQ(KEL_Get(KEL_NODE_world_name, keys, name, sizeof name), KEL_STATUS_OK);
   EXPECT_STREQ(name, "netpoll-0");
   KEL_ParamListDestroy(keys);

   KEL_ParamList *input = KEL_ParamListCreate(0, 6);
   for (uint64_t v : {11, 30, 2026, 12, 0, 0}) KEL_ParamListAddInt(input, v);
   // Six integers are passed as the clock input. The set answers the "$setStatus" stored for the
   // node, BAD_TIME, rather than storing anything.
   EXPECT_EQ(KEL_Set(KEL_NODE_hardware_chipset_rtc, nullptr, input, nullptr, 0), KEL_STATUS_BAD_TIME);
   KEL_ParamListDestroy(input);

   KEL_ParamList *file = KEL_ParamListCreate(1, 1);
   KEL_ParamListAddString(file, "big.cfg");
   uint32_t length = 0;
   EXPECT_EQ(KEL_GetDataLength(KEL_NODE_system_bootOptionFiles_content, file, &length), KEL_STATUS_OK);
   // The reported length counts only the content, not the 8-byte prefix kept in the Data entry.
   EXPECT_EQ(length, 100000u);
   uint8_t request[8];
   // The request is two u32 words: 0 and 65536. The output data object gets room for 65536 bytes.
   StoreU32(request, 0);
   StoreU32(request + 4, 65536);
   KELData *in = KELData_Create(8, request, 8), *out = KELData_Create(65536, nullptr, 0);
   EXPECT_EQ(KEL_SetData(KEL_NODE_system_bootOptionFiles_content, file, in, out), KEL_STATUS_OK);
   // The test expects the second 32-bit word of out to be 4096, the chunkLimit given for big.cfg.
   EXPECT_EQ(reinterpret_cast<const uint32_t *>(out)[1], 4096u);  // the chunk limit
   KELData_Destroy(in);
   KELData_Destroy(out);
   KEL_ParamListDestroy(file);
   // Removes the temporary file. An assertion failing above would return first and leave the file
   // behind.
   unlink(path.c_str());
}

TEST(Kelcache, ErrorsNameTheirJsonPath) {
   const struct {
      std::string json;
      std::string error;
   } kCases[] = {
      {R"({"tree": {"world": {"12": {"info": {"worldId": 4294967296}}}}})",
       "/tree/world/12/info/worldId: 4294967296 does not fit u32"},
      {R"({"tree": {"world": {"12": {"info": {"groupId": "0x100000000"}}}}})", "/tree/world/12/info/groupId: 0x100000000 does not fit i32"},
      {R"({"tree": {"world": {"abc": {}}}})", "/tree/world/abc: not an integer key"},
      {R"({"tree": {"world": {"1": {"foo": 1}}}})", "/tree/world/1/foo: no such node"},
      {R"({"tree": {"world": {"1": {"info": {"foo": 1}}}}})", "/tree/world/1/info/foo: no such field"},
      {R"({"tree": {"world": {"1": {"info": "x"}}}})", "/tree/world/1/info: expected an object"},
      {R"({"tree": {"world": {"1": {"info": {"worldId": true}}}}})", "/tree/world/1/info/worldId: expected an integer"},
      {R"({"tree": {"world": {"1": {}, "0x1": {}}}})", "/tree/world/0x1: the same instance key"},
      {R"({"tree": {"world": {"1": {}, "1": {}}}})", "/tree/world/1: member given twice"},
      {R"({"tree": {"world": {"1": {}, "2": {}, "3": {}, "4": {}, "5": {}, "6": {}, "7": {}, "8": {}, "9": {}, "10": {}, "3": {}}}})",
       "/tree/world/3: member given twice"},
      {R"({"rawEntries": [{"key": "4c0100"}, {"key": "4c0100", "data": "00", "key": "4c0200"}]})",
       "/rawEntries/1/key: member given twice"},
      {R"({"tree": {"world": {"$bogus": {}}}})", "/tree/world/$bogus: unknown control member"},
      {R"({"tree": {"sched": {"Vcpus": {"$listStatus": 1}}}})", "/tree/sched/Vcpus/$listStatus: the instances here are not listed"},
      {R"({"tree": {"world": {"$listStatus": "soon"}}})", "/tree/world/$listStatus: \"soon\" is not a status"},
      {R"({"tree": {"world": {"1": {"info": {"$raw": "0g"}}}}})", "/tree/world/1/info/$raw: bad hex digit"},
      {R"({"tree": {"world": {"1": {"info": {"$raw": "000"}}}}})", "/tree/world/1/info/$raw: odd number of hex digits"},
      {R"({"tree": {"world": {"1": {"info": {"$raw": ")" + std::string(146, '0') + R"("}}}}})",
       "/tree/world/1/info/$raw: 73 bytes do not fit a record of 72 bytes"},
      {R"({"tree": {"world": {"1": {"info": {"$setStatus": 1}}}}})", "/tree/world/1/info/$setStatus: this node cannot be set"},
      {R"({"tree": {"system": {"version": {"product": ")" + std::string(33, 'p') + R"("}}}})",
       "/tree/system/version/product: text of 33 bytes"},
      {R"({"tree": {"system": {"bootMAC": {"mac": "00:11:22:33:44:55:66"}}}})", "/tree/system/bootMAC/mac: 7 bytes"},
      {R"({"tree": {"system": {"bootOptionFiles": {"a": {"content": {"length": 3}}}}}})",
       "/tree/system/bootOptionFiles/a/content/length: a length goes with a pattern"},
      {R"({"tree": {"system": {"bootOptionFiles": {"a": {"content": 5}}}}})",
       "/tree/system/bootOptionFiles/a/content: expected a text or an object"},
      {R"({"tree": {"hardware": {"interrupts": {"cookieList": {"1": {"ORXDevices": {"a": 1}}}}}}})",
       "/tree/hardware/interrupts/cookieList/1/ORXDevices/a: expected {} or null"},
      {R"({"buildDate": "123456789012345678901"})", "/buildDate: longer than 20 characters"},
      {R"({"signature": "0011"})", "/signature: expected 32 hex digits"},
      {R"({"simulator": {"corafsRules": [{"kind": "tape"}]}})", "/simulator/corafsRules/0/kind: expected tardisk"},
      {R"({"capture": {"skipped": ["a\nb"]}})", "/capture/skipped/0: contains a line feed"},
      {R"({"capture": {"skipped": "a"}})", "/capture/skipped: expected an array of texts"},
      {R"({"capture": {"place": "a"}})", "/capture/place: unknown member"},
      {R"({"rawEntries": [{"key": "4c0100"}, {"key": "4c0100"}]})", "/rawEntries/1: makes an entry that another"},
      {R"({"colour": 1})", "/colour: unknown member"},
      {R"({"tree": {"world": )", "malformed JSON: parse error at line 1"},
      {R"([1])", "/: expected an object"},
      // A syntax error or a member given twice anywhere comes before a mistake of the content.
      {R"({"colour": 1, "tree": {"world": {"1": {"foo": 1}}})", "malformed JSON: parse error at line 1"},
      {R"({"tree": {"world": {"1": {"foo": 1}, "2": {}, "2": {}}}})", "/tree/world/2: member given twice"},
      {R"({"tree": {"world": {"1": {"foo": 1}}}, "tree": 1})", "/tree: member given twice"},
      {R"({"tree": {"world": {"1": {"foo": 1}, "2": {"info": {"worldId": 1, "worldId": 2}}}}})",
       "/tree/world/2/info/worldId: member given twice"},
      {R"({"tree": {"world": {"1": {"foo": 1}, "2": {"info": {"foo": 1}}}}})", "/tree/world/1/foo: no such node"},
      // A NUL in a member name, anywhere, is refused with the whole name.
      {R"({"bu\u0000ildDate": 1})", std::string("/bu\0ildDate: a member name with a NUL", 37)},
      {R"({"tree": {"system": {"bootOptionFiles": {"a\u0000b": {"content": "x"}}}}})",
       std::string("/tree/system/bootOptionFiles/a\0b: a member name with a NUL", 58)},
      {R"({"tree": {"world": {"1": {"info": {"worldId": 1, "x\u0000": 2}}}}})",
       std::string("/tree/world/1/info/x\0: a member name with a NUL", 47)},
      {R"({"simulator": {"corafsRoot": "/tmp\u0000/x"}})", "/simulator/corafsRoot: contains a NUL"},
      // The shortest key a reader takes is an operation and a node.
      {R"({"rawEntries": [{"key": "4c 03", "data": "ffffffff"}]})",
       "/rawEntries/0/key: shorter than an operation and a node (3 bytes)"},
      {R"({"rawEntries": [{"key": ""}]})", "/rawEntries/0/key: shorter than an operation and a node"},
   };
   // rfind(c.error, 0) == 0 checks for a prefix, so an expected text may be only the start of a
   // longer message, such as "the same instance key".
   for (const auto &c : kCases) {
      std::string error = BuildError(c.json);
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error << "\nwanted: " << c.error;
   }
}

TEST(Kelcache, DamagedFilesAreReportedByStatus) {
   std::string bytes = MustBuild(kSmall), json, error;
   // Cutting the file to 40 bytes gives the truncated status, while changing one bit of the last
   // byte gives the corrupt status. 100 bytes of 'x' give the format status. In each case the
   // error is exactly the status's text.
   EXPECT_FALSE(DumpCache(bytes.substr(0, 40), &json, &error));
   EXPECT_EQ(error, ORX_ReturnStatusToString(KEL_STATUS_CACHE_TRUNCATED));
   std::string flipped = bytes;
   flipped[flipped.size() - 1] ^= 1;
   EXPECT_FALSE(DumpCache(flipped, &json, &error));
   EXPECT_EQ(error, ORX_ReturnStatusToString(KEL_STATUS_CACHE_CORRUPT));
   EXPECT_FALSE(DumpCache(std::string(100, 'x'), &json, &error));
   EXPECT_EQ(error, ORX_ReturnStatusToString(KEL_STATUS_CACHE_FORMAT));
}

// Files not made by kelcache: what the tree cannot say goes to rawEntries,
// and the dump still builds back to the same bytes.
TEST(Kelcache, HandMadeFilesRoundTripThroughRawEntries) {
   CacheWriter w;
   // The text key is two bytes that are not valid UTF-8, so a JSON member name cannot hold it.
   Key k1 = Int(1), bad = Text(std::string("\xff\xfe", 2));
   // Each Add below writes an entry the JSON tree cannot express: a read with no listing, a
   // listing that does not decode, a read with too few keys, an unknown node number, an
   // undecodable name, and a set with no read.
   w.Add(EncodeLookup(Op::Get, KEL_NODE_world_name, std::span(&k1, 1)), 0, "idle0");  // no world listing
   w.Add(EncodeLookup(Op::List, KEL_NODE_userworld_cartel, {}), 0, "\x05");            // a damaged listing
   w.Add(EncodeLookup(Op::Get, KEL_NODE_world_info, {}), 0, "");                        // too few keys
   w.Add(EncodeLookup(Op::Get, 999, {}), KEL_STATUS_FAILURE, "x");                      // no such node
   w.Add(EncodeLookup(Op::List, KEL_NODE_system_corafs_tardisks, {}), 0, EncodeList(std::span(&bad, 1)));
   w.Add(EncodeLookup(Op::Set, KEL_NODE_hardware_chipset_rtc, {}), 0, "");              // a set without a read

   // Texts that build refuses as names or as the root: a key and a root with a NUL.
   Key nul = Text(std::string("a\0b", 3));
   // A listing whose only key holds a NUL, which the build would refuse as a member name.
   w.Add(EncodeLookup(Op::List, KEL_NODE_system_bootOptionFiles, {}), 0, EncodeList(std::span(&nul, 1)));
   Key root = Text("corafs.root");
   // A Meta entry keyed "corafs.root" whose data holds a NUL. The build refuses such a root under
   // "simulator".
   w.Add(EncodeLookup(Op::Meta, 0, std::span(&root, 1)), 0, std::string("/tmp\0/x", 7));
   std::string bytes = w.Finish(ToolSignature(), "Dec 1 2026");

   std::string json = MustDump(bytes);
   // With its root refused, no "simulator" member is written at all, so the value must come back
   // through rawEntries.
   EXPECT_EQ(json.find(R"("simulator")"), std::string::npos) << json;
   EXPECT_NE(json.find(R"("$noListing": true)"), std::string::npos) << json;
   EXPECT_NE(json.find(R"("rawEntries")"), std::string::npos) << json;
   // Whatever ended up in the tree and whatever went to rawEntries together must rebuild to
   // exactly the hand-made bytes.
   EXPECT_EQ(MustBuild(json), bytes) << json;
}

// At every node whose last level is an instance, an instance given as {}
// (or with "$unlisted" alone) is listed but has nothing to read; one with a
// field, even a zero, is stored.
TEST(Kelcache, EmptyInstancesAreListedButHaveNothingToRead) {
   // Each instance here is either {} (nothing to read), holds a field set to zero (stored), or
   // holds only "$unlisted" (neither listed nor stored).
   const std::string json = R"({"tree": {
      "userworld": {"cartel": {"9": {"child": {"5": {}, "6": {"state": 0}, "7": {"$unlisted": true}},
                                     "fd": {"fds": {"3": {}}},
                                     "mem": {"mmaps": {"4096": {}}}}}},
      "hardware": {"interrupts": {"cookieList": {"48": {"PCPU": {"0": {}, "1": {"count": 0}}}}},
                   "acpi": {"tables": {"0": {"buffers": {"2": {}}}}}}}})";
   Built b(json);
   const struct {
      KEL_Node node;
      // The key vector addresses the listing, and the instance key is appended to it to address
      // the read.
      std::vector<Key> keys;  // the listing's keys; the instance is the last
      Key instance;
      bool stored;
   } kCases[] = {
      {KEL_NODE_userworld_cartel_child, {Int(9)}, Int(5), false},
      {KEL_NODE_userworld_cartel_child, {Int(9)}, Int(6), true},
      {KEL_NODE_userworld_cartel_fd_fds, {Int(9)}, Int(3), false},
      {KEL_NODE_userworld_cartel_mem_mmaps, {Int(9)}, Int(4096), false},
      {KEL_NODE_hardware_interrupts_cookieList_PCPU, {Int(48)}, Int(0), false},
      {KEL_NODE_hardware_interrupts_cookieList_PCPU, {Int(48)}, Int(1), true},
      {KEL_NODE_hardware_acpi_tables_buffers, {Int(0)}, Int(2), false},
   };
   for (const auto &c : kCases) {
      std::vector<Key> listed = b.Listing(c.node, c.keys);
      // On failure, the message shows the node number.
      EXPECT_NE(std::find(listed.begin(), listed.end(), c.instance), listed.end()) << c.node;
      std::vector<Key> full = c.keys;
      full.push_back(c.instance);
      // Presence of the Get entry must match stored. A field given as zero still makes an entry,
      // while {} does not.
      EXPECT_EQ(b.Find(Op::Get, c.node, full).has_value(), c.stored) << c.node << " " << c.instance.value;
   }
   // Unlisted and empty: neither listed nor readable.
   EXPECT_EQ(b.Listing(KEL_NODE_userworld_cartel_child, {Int(9)}), (std::vector<Key>{Int(5), Int(6)}));
   EXPECT_FALSE(b.Find(Op::Get, KEL_NODE_userworld_cartel_child, {Int(9), Int(7)}));

   // Through the platform the read answers Not found.
   std::string path = ::testing::TempDir() + "kelcache-empty-" + std::to_string(getpid()) + ".cache";
   std::ofstream(path, std::ios::binary) << b.bytes();
   ASSERT_EQ(KEL_UseCache(path.c_str(), 0), KEL_STATUS_OK);
   KEL_ParamList *keys = KEL_ParamListCreate(1, 1);
   KEL_ParamListAddInt(keys, 9);
   KEL_ParamListAddInt(keys, 3);
   char fd[2084];
   // Through the platform, the missing record of an empty instance answers NOT_FOUND rather than a
   // zero-filled record.
   EXPECT_EQ(KEL_Get(KEL_NODE_userworld_cartel_fd_fds, keys, fd, sizeof fd), KEL_STATUS_NOT_FOUND);
   KEL_ParamListDestroy(keys);
   unlink(path.c_str());

   // The dump writes such an instance as null, and builds back the same.
   std::string dumped = MustDump(b.bytes());
   // Instances with nothing to read dump as null, which the build reads back the same as {}.
   EXPECT_NE(dumped.find(R"("3": null)"), std::string::npos) << dumped;
   ExpectRoundTrip(json);
}

// An ACPI buffer's length defaults to the table bytes given ("data" or
// "text"); without them the bytes of "$raw" stay as they are.
TEST(Kelcache, AcpiLengthDefaultsOnlyToTableBytesGiven) {
   // Each buffer starts from "$raw" bytes that already hold a signature, a length of 7 and table
   // bytes. The members written after them decide whether that length changes.
   const std::string json = R"({"tree": {"hardware": {"acpi": {"tables": {"0": {"buffers": {
      "0": {"$raw": "53534454000700000041424344454647"},
      "1": {"$raw": "53534454000700000041", "signature": "DSDT"},
      "2": {"$raw": "53534454000700000041", "data": "5859"},
      "3": {"$raw": "53534454000700000041", "text": "xyz", "length": 9}}}}}}}})";
   Built b(json);
   auto record = [&](uint64_t i) { return Record(b, KEL_NODE_hardware_acpi_tables_buffers, {Int(0), Int(i)}); };
   // With "$raw" alone, the length and table bytes already in it are kept.
   EXPECT_EQ(U32At(record(0), 5), 7u);
   EXPECT_EQ(record(0).substr(9, 7), "ABCDEFG");
   // A "signature" member replaces the signature only; the length from "$raw" stays 7.
   EXPECT_EQ(U32At(record(1), 5), 7u);
   EXPECT_EQ(record(1).substr(0, 4), "DSDT");
   // "data" given as hex sets the length to its 2 bytes.
   EXPECT_EQ(U32At(record(2), 5), 2u);
   EXPECT_EQ(record(2).substr(9, 2), "XY");
   // An explicit "length" of 9 wins over the 3 bytes of "xyz".
   EXPECT_EQ(U32At(record(3), 5), 9u);
   ExpectRoundTrip(json);
}
