// Cache files: a saved KEL tree, mmap'd and indexed, every byte a command
// uses checked as it is copied out.
//
// Layout (all integers little-endian):
//
//    0   8  magic "ORXKELC1"
//    8   4  format version (4)
//   12   4  flags (0)
//   16  16  tree signature
//   32  24  kernel build date, at most 20 characters, the rest zero
//   56   4  entry count N
//   60   4  slot table offset (128)
//   64   8  total file size (at most 4 GiB - 1: offsets are 32 bits)
//   72   8  checksum of bytes 128 .. total size
//   80   4  slot count S (a power of two, more than N)
//   84   4  offset of the first entry byte (128 + 16 * S)
//   88   4  probe bound P: the longest run of taken slots (at most kMaxProbe)
//   92  28  reserved (0)
//  120   8  header check: Checksum of bytes 0 .. 119
//  128      slot table: S slots of 16 bytes, a hash table with linear probing:
//             0 hash tag (high 32 bits of the whole key's 64-bit hash),
//             4 entry offset, 8 entry length (all three 0: an empty slot),
//            12 slot check: SlotCheck of the slot's number and bytes 0 .. 11
//           then the entries, in slot order, back to back, each:
//             0 entry check: Checksum of the entry's bytes from 8 to its end
//             8 status, 12 key length K, 16 the key, 16 + K the data
//
// A lookup starts at slot (home hash & (S - 1)), the home hash being that of
// the instance keys alone, and walks on to the first empty slot, which it
// meets within P + 1 slots: a walk that would go further is damage.  The
// entries of one instance share a first slot and so lie side by side, in
// the slot table and in the file; four slots fill a cache line.
//
// Opening reads the header alone (its check, zero flags and reserved bytes,
// the size, where the tables lie, P), in time independent of the file's
// size.  A lookup copies each slot it passes and the entry it finds out of
// the file and checks the copies it rests its answer on: the slot whose
// entry it takes against the slot's check, the entry against its check
// (which holds the status, the key length, the key and the data, so no byte
// of them is used unchecked).  A walk that answers "not found" has checked
// every slot it passed, the empty one that ended it included; the slots
// passed on the way to a key found decide nothing (keys are unique).  The
// whole-file checksum and a pass over every slot (each entry in place,
// found where its hash leads, entries back to back, no run longer than P)
// are kept for `kelcache verify`, `info` and `dump`.
//
// A key is: operation (1 byte), node number (2 bytes), then each instance
// key as kind (1 byte) and either a 64-bit value (kind other than 1) or a
// 32-bit length and the text bytes (kind 1).
//
// Operations and their data:
//   'G' read:     the stored record (shorter than asked: zero-filled; longer: cut)
//   'L' listing:  a 32-bit count, then the keys in listing order
//   'S' set:      no data; the status is what KEL_Set answers
//   'D' data:     32-bit read status, 32-bit chunk limit (most bytes one
//                 KEL_SetData returns; 0xffffffff for no limit), the content;
//                 the entry's status is what KEL_GetDataLength answers
//   'M' meta:     node 0, one text key naming the setting; data is its text
// A non-zero status makes the call fail with it.
//
// Version 3 (96-byte header, slots of tag, offset, key length and data
// length, entries of status, key and data) is read by `kelcache` alone
// (kCacheVersion3), which turns it into version 4 in memory.
#ifndef PLATFORM_CACHEFILE_H
#define PLATFORM_CACHEFILE_H

#include <cstdint>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kel/kel.h"

namespace kelplat {

enum class Op : uint8_t { Get = 'G', List = 'L', Set = 'S', Data = 'D', Meta = 'M' };

constexpr char kCacheMagic[8] = {'O', 'R', 'X', 'K', 'E', 'L', 'C', '1'};
constexpr uint32_t kCacheVersion = 4;
constexpr size_t kHeaderSize = 128;
constexpr size_t kSlotSize = 16;
// An entry starts with its check, status and key length.
constexpr size_t kEntryHeadSize = 16, kEntryStatusAt = 8;
// Where the header keeps its check, which covers every byte before it.
constexpr size_t kHeaderCheckOffset = 120;
constexpr size_t kBuildDateMax = 20;
// Every byte of a file lies at an offset that 32 bits can name.
constexpr uint64_t kMaxCacheFileSize = 0xffffffff;
// The longest run of taken slots a file may have, and so the most slots a
// lookup walks (kMaxProbe + 1): the writer grows the table to stay below it.
constexpr uint32_t kMaxProbe = 1024;

// Little-endian loads, one machine load each where the machine is.
inline uint32_t LoadU32(const uint8_t *p) {
   if constexpr (std::endian::native == std::endian::little) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
   }
   return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t LoadU64(const uint8_t *p) {
   if constexpr (std::endian::native == std::endian::little) {
      uint64_t v;
      std::memcpy(&v, p, 8);
      return v;
   }
   return LoadU32(p) | uint64_t(LoadU32(p + 4)) << 32;
}
inline void StoreU32(uint8_t *p, uint32_t v) {
   for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}
inline void StoreU64(uint8_t *p, uint64_t v) {
   StoreU32(p, uint32_t(v));
   StoreU32(p + 4, uint32_t(v >> 32));
}
void AppendU32(std::string &out, uint32_t v);
void AppendU64(std::string &out, uint64_t v);

// One instance key as stored: kind 1 carries text, any other kind a value.
struct Key {
   uint32_t kind = KEL_PARAM_INT;
   uint64_t value = 0;
   std::string text;
   bool operator==(const Key &) const = default;
};

void AppendKey(std::string &out, const Key &key);
// Appends the lookup key of a parameter list to out (cleared first), reusing
// its storage; false when an entry cannot be encoded.
bool AppendParamLookup(std::string &out, Op op, KEL_Node node, const KEL_ParamList *keys);
std::string EncodeLookup(Op op, KEL_Node node, std::span<const Key> keys);
// The lookup key for a parameter list, or nothing when an entry cannot be encoded.
std::optional<std::string> EncodeParamLookup(Op op, KEL_Node node, const KEL_ParamList *keys);
// Decodes one key at *pos of bytes; false when it runs past the end.
bool DecodeKey(std::string_view bytes, size_t *pos, Key *key);
// Decodes a listing payload; false when malformed.
bool DecodeList(std::string_view bytes, std::vector<Key> *keys);
std::string EncodeList(std::span<const Key> keys);

uint64_t Checksum(const uint8_t *p, size_t n);

// Work over a whole file (CacheReader::Verify, CacheWriter::WriteTo) says
// how far it got through report, when a tool sets one (null: none): done of
// total slots.  Called every few thousand slots.
using ProgressReport = void (*)(uint64_t done, uint64_t total);
void SetProgress(ProgressReport report);
// The hash of a whole lookup key: its high 32 bits are a slot's tag.
inline uint64_t KeyHash(std::string_view key) {
   return Checksum(reinterpret_cast<const uint8_t *>(key.data()), key.size());
}
// Instances whose last key is an integer are placed in blocks: the
// instances whose last keys differ only in their low four bits (and share
// any keys before) take one run of kHomeBlock * kHomeSpacing slots, chosen
// by hashing the rest, each instance kHomeSpacing slots after the one
// before.  Worlds, cartels and their children are listed in ID order, so a
// walk over them reads one stretch of the table and of the file for sixteen
// instances, not sixteen random places.
constexpr uint64_t kHomeBlock = 16, kHomeSpacing = 16;

// The hash that picks a key's first slot: that of its instance keys alone
// (after the operation and node), so that every read and listing of one
// instance (a world's name, record and statistics, the cartel of the same
// number) lies in neighbouring slots, and their bytes side by side.
inline uint64_t HomeHash(std::string_view key) {
   const auto *p = reinterpret_cast<const uint8_t *>(key.data());
   const size_t n = key.size(), start = std::min<size_t>(n, 3);
   auto whole = [&] { return Checksum(p + start, n - start); };
   // Find the last instance key; a key that does not parse is hashed whole.
   size_t at = start, last = n;
   while (at < n) {
      last = at;
      size_t rest = n - at;
      if (p[at] == KEL_PARAM_STRING) {
         if (rest < 5 || rest - 5 < LoadU32(p + at + 1)) return whole();
         at += 5 + LoadU32(p + at + 1);
      } else {
         if (rest < 9) return whole();
         at += 9;
      }
   }
   if (last == n || p[last] == KEL_PARAM_STRING) return whole();
   uint64_t value = LoadU64(p + last + 1);
   uint64_t h = Checksum(p + start, last - start) ^ ((value / kHomeBlock) * 0x9e3779b97f4a7c15ULL);
   h = (h ^ (h >> 32)) * 0xd6e8feb86659fd93ULL;
   h ^= h >> 32;
   return h + (value % kHomeBlock) * kHomeSpacing;
}
// The check stored at kHeaderCheckOffset of a header.
uint64_t HeaderCheck(const uint8_t *header);
// The check of slot number index, over its first 12 bytes: the tag and
// offset as one 64-bit word, and the entry length.
inline uint32_t SlotCheck(uint32_t index, uint64_t tagAndOffset, uint32_t length) {
   uint64_t h = (tagAndOffset ^ 0x243f6a8885a308d3ULL) * 0xff51afd7ed558ccdULL;
   h ^= h >> 32;
   h = (h ^ (uint64_t(length) << 32 | index)) * 0xc4ceb9fe1a85ec53ULL;
   h ^= h >> 29;
   return uint32_t(h >> 32);
}
inline uint32_t SlotCheck(uint32_t index, const uint8_t *slot) {
   return SlotCheck(index, LoadU64(slot), LoadU32(slot + 8));
}
// The check of an entry of n bytes (n at least kEntryHeadSize), over its
// bytes from 8 on: Checksum's steps, the last bytes taken as one word.  Each
// step turns its word one to one, so any change within one word is seen.
uint64_t EntryCheck(const uint8_t *entry, size_t n);

// Flags of CacheReader::Open and Attach beyond KEL_CACHE_NO_CHECKSUM.
// Without kCacheQuickOpen the whole file is verified; with it only what
// opening needs, in time independent of the file's size (lookups check
// what they use either way).  kCacheReadWhole reads a regular file into
// memory instead of mapping it.  kCacheVersion3 takes a file of format
// version 3 too (read whole, verified whole, and turned into version 4).
constexpr int kCacheQuickOpen = 0x100;
constexpr int kCacheReadWhole = 0x200;
constexpr int kCacheVersion3 = 0x400;

// A hash table of numbers (1 or more) filed under 32-bit tags, to find a
// repeated key without keeping a copy of it: the caller compares the
// candidates a tag leads to.  Linear probing, at most three quarters full.
class TagIndex {
public:
   // The first number filed under tag for which same(number) holds, or 0.
   template <class Same>
   uint32_t Find(uint32_t tag, Same same) const {
      if (slots_.empty()) return 0;
      const size_t mask = slots_.size() - 1;
      for (size_t i = Home(tag, mask); slots_[i] != 0; i = (i + 1) & mask)
         if (uint32_t(slots_[i] >> 32) == tag && same(uint32_t(slots_[i]))) return uint32_t(slots_[i]);
      return 0;
   }
   void Insert(uint32_t tag, uint32_t number);

private:
   // A tag's first slot: its bits spread over the table.
   static size_t Home(uint32_t tag, size_t mask) { return size_t(uint32_t(tag * 0x9e3779b1u)) & mask; }
   void Grow();
   std::vector<uint64_t> slots_;  // (tag << 32) | number, 0 for an empty slot
   size_t used_ = 0;
};

// Builds a cache file.  Entries are kept as the file stores them (check,
// status, key length, key, data) back to back in large blocks, with a small
// fixed-size record each; a key added twice is found through a TagIndex of
// entry numbers tagged with the key's hash, so no key is copied twice.  The
// file is made only at the end: WriteTo streams it to a file through a
// modest buffer, so that its bytes are never all in memory at once; Finish
// makes it as one string.  Both first lay out the slot table, doubling it
// (up to kMaxGrowth times) until no run of taken slots is longer than
// kMaxProbe; a file that cannot be laid out so, or would reach 4 GiB, is
// not made (EFBIG).
class CacheWriter {
public:
   CacheWriter() = default;
   CacheWriter(const CacheWriter &) = delete;
   CacheWriter &operator=(const CacheWriter &) = delete;

   // False when the same lookup key was added before.
   bool Add(std::string_view lookup, uint32_t status, std::string_view data);
   // The file bytes, or an empty text with errno set to EFBIG; the build
   // date is cut to kBuildDateMax characters.
   std::string Finish(std::span<const uint8_t, 16> signature, std::string_view buildDate) const;
   // Writes the same bytes to fd, a new regular file open for reading and
   // writing: the entries through a modest buffer, then the slot table, then
   // the header (which holds the checksum of the rest, read back from the
   // file).  False with errno set when a write fails or the file cannot be
   // made (EFBIG, as Finish).
   bool WriteTo(int fd, std::span<const uint8_t, 16> signature, std::string_view buildDate) const;
   size_t size() const { return count_; }

   // How many times the slot table may double beyond its natural size.
   static constexpr int kMaxGrowth = 4;

private:
   // One entry: where its bytes lie, their lengths, and its hashes (the tag
   // a slot stores, and the hash that picks its first slot).
   struct Entry {
      const uint8_t *bytes;  // check, status, key length, key, data
      uint32_t keyLen, dataLen;
      uint32_t tag, home;
      uint64_t size() const { return kEntryHeadSize + uint64_t(keyLen) + dataLen; }
   };
   // The slot table as the file holds it, but with entry number + 1 where
   // a taken slot's offset goes; its longest run of taken slots.
   struct Layout {
      std::vector<uint8_t> table;
      uint64_t slots = 0;
      uint32_t longestRun = 0;
      uint64_t fileSize = 0;
   };
   static constexpr size_t kEntryBlockBits = 16;
   static constexpr size_t kEntryBlock = size_t(1) << kEntryBlockBits;
   static constexpr size_t kByteBlock = size_t(1) << 20;

   const Entry &At(size_t i) const { return entryBlocks_[i >> kEntryBlockBits][i & (kEntryBlock - 1)]; }
   uint8_t *Allocate(size_t n);
   // False (errno EFBIG) when no table size keeps the probes bounded and
   // the file below 4 GiB.
   bool Plan(Layout *layout) const;
   template <class Sink>
   void Stream(Layout &layout, Sink &sink, std::span<const uint8_t, 16> signature,
               std::string_view buildDate) const;

   // Entries in blocks of kEntryBlock, so that growing never copies them.
   std::vector<std::unique_ptr<Entry[]>> entryBlocks_;
   size_t count_ = 0;
   // The entry bytes: blocks of kByteBlock, a larger entry in a block of its own.
   std::vector<std::unique_ptr<uint8_t[]>> byteBlocks_;
   uint8_t *free_ = nullptr;
   size_t freeLen_ = 0;
   // Entry number + 1 by the tag of its key.
   TagIndex index_;
   uint64_t totalBytes_ = 0;  // of all entries, as the file stores them
};

// One looked-up entry of an open cache.
struct CacheHit {
   uint32_t status;
   std::string_view data;
};

// Reads a cache file: mapped, or read whole into memory (a pipe, or a
// regular file under kCacheReadWhole), or bytes owned elsewhere (Attach).
//
// Lookup is what the commands use: it copies each slot it passes and the
// entry it finds out of the bytes, checks the copies, and answers from them
// (a view into a buffer of the reader, valid until the next lookup).
// Damage makes it fail with KEL_STATUS_CACHE_CORRUPT; a mapped file written
// over while it is read makes it (and every lookup after) fail with
// KEL_STATUS_CACHE_CHANGED, and one that shrinks ends the process
// (SetChangedExit).  The first failure is kept: Fault() says whether the
// file has let a reader down.
//
// SlotAt, EntryAt and Verify check the same and answer with views into the
// bytes themselves: they are for `kelcache`, which holds the file in memory.
class CacheReader {
public:
   CacheReader() = default;
   CacheReader(const CacheReader &) = delete;
   CacheReader &operator=(const CacheReader &) = delete;
   ~CacheReader();

   // Maps a regular file, or reads a pipe (or, under kCacheReadWhole, any
   // file) whole into memory.
   KEL_Status Open(const char *path, int flags);
   // Checks the bytes as Open does; the caller keeps them alive.
   KEL_Status Attach(std::string_view bytes, int flags);
   // The full verification of the attached bytes: checksum (unless
   // KEL_CACHE_NO_CHECKSUM), every slot and entry against its check, every
   // key found where its hash leads, the entries back to back, exactly N of
   // them, no run of taken slots longer than the header's probe bound.
   KEL_Status Verify(int flags) const;

   // Status NOT_FOUND when absent, CACHE_CORRUPT when what the lookup read
   // is damaged, CACHE_CHANGED when the file changed under it, NO_MEMORY
   // when the entry cannot be copied.
   KEL_Status Lookup(std::string_view key, CacheHit *hit) const;
   // A setting stored with the tree (Op::Meta under name), copied out;
   // nothing when it is absent, refused or damaged.
   std::optional<std::string> Meta(std::string_view name) const;
   // The first damage any lookup met (or a caller noted): 0 when none.
   KEL_Status Fault() const { return fault_; }
   // Notes damage found in an entry's bytes by the caller (a listing that
   // does not decode); the first note is kept.
   void NoteFault(KEL_Status status) const {
      if (fault_ == KEL_STATUS_OK) fault_ = status;
   }

   std::span<const uint8_t, 16> Signature() const { return std::span<const uint8_t, 16>(header_ + 16, 16); }
   std::string BuildDate() const;
   uint32_t EntryCount() const { return count_; }
   uint32_t SlotCount() const { return slots_; }
   uint32_t ProbeBound() const { return probe_; }
   // The format version of the file as read (3 for a file turned into 4)
   // and its size.
   uint32_t Version() const { return version_; }
   uint64_t FileSize() const { return fileSize_; }
   // Entry i in key order: its key, status and data; false when damaged
   // (also when the slot table holds fewer than N entries).
   bool EntryAt(uint32_t i, std::string_view *key, CacheHit *hit) const;
   // Slot i: false when empty or damaged.
   bool SlotAt(uint32_t i, std::string_view *key, CacheHit *hit, uint32_t *tag) const;
   // The bytes in version 4 (a file of version 3 as it was turned).
   std::string_view Bytes() const { return bytes_; }

private:
   void Close();
   KEL_Status ReadWhole(int fd, uint64_t sizeHint, int flags);
   KEL_Status AttachVersion3(std::string_view bytes, int flags);
   // Takes a checked header copy for bytes (mapped or held).
   void Adopt(const uint8_t *header, std::string_view bytes);
   // The entry slot s names, checked, as a view of the bytes; status OK,
   // NOT_FOUND (an empty slot) or CACHE_CORRUPT.
   KEL_Status EntryOfSlot(uint32_t s, std::string_view *key, CacheHit *hit, uint32_t *tag) const;
   // The walk of a lookup, reading the bytes through copies; *slot is where
   // the key was found.
   KEL_Status Probe(std::string_view key, CacheHit *hit, uint32_t *slot) const;
   // Copies the entry at offset (length n) into the reader's buffer and
   // checks it, unless the buffer holds it already.
   KEL_Status CopyEntry(uint32_t offset, uint32_t n) const;
   bool EntryInBounds(uint32_t offset, uint32_t n) const;

   uint8_t header_[kHeaderSize] = {};  // the checked copy
   std::string_view bytes_;
   void *map_ = nullptr;
   size_t mapSize_ = 0;
   char *owned_ = nullptr;  // bytes read whole (malloc)
   std::string upgraded_;   // a file of version 3 turned into version 4
   uint32_t version_ = 0;
   uint64_t fileSize_ = 0;
   uint32_t count_ = 0;
   uint32_t slots_ = 0;
   uint32_t probe_ = 0;
   // The occupied slots in key order, built at the first EntryAt.
   mutable std::vector<uint32_t> order_;
   mutable bool ordered_ = false;
   // The entry last copied by a lookup: where it lay and its checked bytes.
   mutable char *copy_ = nullptr;  // malloc
   mutable size_t copyRoom_ = 0;
   mutable uint32_t copyOffset_ = 0, copyLen_ = 0;
   mutable KEL_Status fault_ = KEL_STATUS_OK;
   mutable bool changed_ = false;  // written over: every lookup from now on fails
   // Verify passed, checksum included, over bytes held in memory.
   mutable bool verified_ = false;
};

// A mapped file that shrinks under a read leaves no call to return to: the
// process then writes line to standard error and ends with status (by
// default "Cache file changed while it was read" and 1).  The text is kept
// (up to 4 KiB).
void SetChangedExit(std::string_view line, int status);

// Turns a file of format version 3 (held whole in bytes) into version 4,
// after the full verification version 3 had (checksum unless
// KEL_CACHE_NO_CHECKSUM).
KEL_Status UpgradeVersion3(std::string_view bytes, int flags, std::string *turned);

}  // namespace kelplat

#endif
