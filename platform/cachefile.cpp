// Cache file encoding, writing and checked reading.
#include "cachefile.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "internal.h"

namespace kelplat {

static ProgressReport gProgress = nullptr;

void SetProgress(ProgressReport report) { gProgress = report; }

// Every 4,096 slots, when a tool asked.
static inline void Progress(uint64_t done, uint64_t total) {
   if ((done & 4095) == 0 && gProgress != nullptr) [[unlikely]]
      gProgress(done, total);
}

void AppendU32(std::string &out, uint32_t v) {
   uint8_t b[4];
   StoreU32(b, v);
   out.append(reinterpret_cast<const char *>(b), 4);
}

void AppendU64(std::string &out, uint64_t v) {
   uint8_t b[8];
   StoreU64(b, v);
   out.append(reinterpret_cast<const char *>(b), 8);
}

void AppendKey(std::string &out, const Key &key) {
   out.push_back(char(uint8_t(key.kind)));
   if (key.kind == KEL_PARAM_STRING) {
      AppendU32(out, uint32_t(key.text.size()));
      out += key.text;
   } else {
      AppendU64(out, key.value);
   }
}

static std::string LookupPrefix(Op op, KEL_Node node) {
   std::string out;
   out.push_back(char(op));
   out.push_back(char(node & 0xff));
   out.push_back(char(node >> 8));
   return out;
}

std::string EncodeLookup(Op op, KEL_Node node, std::span<const Key> keys) {
   std::string out = LookupPrefix(op, node);
   for (const Key &k : keys) AppendKey(out, k);
   return out;
}

bool AppendParamLookup(std::string &out, Op op, KEL_Node node, const KEL_ParamList *keys) {
   // The size first, so that the bytes are written in place: the buffer
   // keeps its room from one call to the next.
   size_t size = 3;
   if (keys != nullptr) {
      for (const KEL_Param &p : keys->entries) {
         if (p.kind > 0xff) return false;
         if (p.kind != KEL_PARAM_STRING) {
            size += 9;
         } else {
            if (p.text == nullptr) return false;
            size += 5 + std::strlen(p.text);
         }
      }
   }
   out.resize(size);
   auto *w = reinterpret_cast<uint8_t *>(out.data());
   *w++ = uint8_t(op);
   *w++ = uint8_t(node & 0xff);
   *w++ = uint8_t(node >> 8);
   if (keys == nullptr) return true;
   for (const KEL_Param &p : keys->entries) {
      *w++ = uint8_t(p.kind);
      if (p.kind == KEL_PARAM_STRING) {
         size_t n = std::strlen(p.text);
         StoreU32(w, uint32_t(n));
         std::memcpy(w + 4, p.text, n);
         w += 4 + n;
      } else {
         StoreU64(w, p.value);
         w += 8;
      }
   }
   return true;
}

std::optional<std::string> EncodeParamLookup(Op op, KEL_Node node, const KEL_ParamList *keys) {
   std::string out;
   if (!AppendParamLookup(out, op, node, keys)) return std::nullopt;
   return out;
}

bool DecodeKey(std::string_view bytes, size_t *pos, Key *key) {
   const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
   size_t at = *pos;
   if (at >= bytes.size()) return false;
   key->kind = p[at++];
   key->text.clear();
   key->value = 0;
   if (key->kind == KEL_PARAM_STRING) {
      if (bytes.size() - at < 4) return false;
      uint32_t len = LoadU32(p + at);
      at += 4;
      if (bytes.size() - at < len) return false;
      key->text.assign(bytes.data() + at, len);
      at += len;
   } else {
      if (bytes.size() - at < 8) return false;
      key->value = LoadU64(p + at);
      at += 8;
   }
   *pos = at;
   return true;
}

bool DecodeList(std::string_view bytes, std::vector<Key> *keys) {
   if (bytes.size() < 4) return false;
   uint32_t count = LoadU32(reinterpret_cast<const uint8_t *>(bytes.data()));
   // Each key takes at least 5 bytes (an empty text), so a count beyond that
   // is damage; it also bounds what is reserved below.
   if (count > (bytes.size() - 4) / 5) return false;
   keys->clear();
   keys->reserve(count);
   size_t pos = 4;
   for (uint32_t i = 0; i < count; i++) {
      Key k;
      if (!DecodeKey(bytes, &pos, &k)) return false;
      keys->push_back(std::move(k));
   }
   return pos == bytes.size();
}

std::string EncodeList(std::span<const Key> keys) {
   std::string out;
   AppendU32(out, uint32_t(keys.size()));
   for (const Key &k : keys) AppendKey(out, k);
   return out;
}

uint64_t Checksum(const uint8_t *p, size_t n) {
   uint64_t h = 0x9e3779b97f4a7c15ULL ^ n;
   while (n >= 8) {
      h = (h ^ LoadU64(p)) * 0xff51afd7ed558ccdULL;
      h ^= h >> 29;
      p += 8;
      n -= 8;
   }
   for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001b3ULL;
   h ^= h >> 33;
   return h * 0xc4ceb9fe1a85ec53ULL;
}

uint64_t HeaderCheck(const uint8_t *header) { return Checksum(header, kHeaderCheckOffset); }

// The check of n bytes, copied to `to` on the way when it is not null, so
// that a copy and its check come from one read of each word.  Two lanes
// take the words in turn, so that each multiplication waits for the one
// two words before; each step turns its word one to one, and the lanes
// join so that either alone still decides the result.
static uint64_t CheckWords(const uint8_t *p, size_t n, uint8_t *to) {
   uint64_t a = 0x9e3779b97f4a7c15ULL ^ n, b = 0x243f6a8885a308d3ULL;
   auto step = [](uint64_t h, uint64_t word) {
      h = (h ^ word) * 0xff51afd7ed558ccdULL;
      return h ^ (h >> 29);
   };
   size_t at = 0;
   for (; n - at >= 16; at += 16) {
      const uint64_t first = LoadU64(p + at), second = LoadU64(p + at + 8);
      if (to != nullptr) {
         std::memcpy(to + at, &first, 8);
         std::memcpy(to + at + 8, &second, 8);
      }
      a = step(a, first);
      b = step(b, second);
   }
   if (n - at >= 8) {
      const uint64_t word = LoadU64(p + at);
      if (to != nullptr) std::memcpy(to + at, &word, 8);
      a = step(a, word);
      at += 8;
   }
   if (at < n) {
      // The last bytes as one word, zero-filled above them.
      uint64_t word = 0;
      for (size_t k = 0; k < n - at; k++) word |= uint64_t(p[at + k]) << (8 * k);
      if (to != nullptr)
         for (size_t k = 0; k < n - at; k++) to[at + k] = uint8_t(word >> (8 * k));
      b = step(b, word);
   }
   uint64_t h = a + b * 0xc4ceb9fe1a85ec53ULL;
   h ^= h >> 33;
   return h * 0xff51afd7ed558ccdULL;
}

uint64_t EntryCheck(const uint8_t *entry, size_t n) { return CheckWords(entry + 8, n - 8, nullptr); }

static bool KeyLess(std::string_view a, std::string_view b) {
   size_t n = std::min(a.size(), b.size());
   int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
   return c < 0 || (c == 0 && a.size() < b.size());
}

// The slot count for n entries: a power of two with at least a third of
// the slots empty, so that probes stay short and always end.
static uint64_t SlotCountFor(size_t n) {
   uint64_t s = 2;
   while (s < uint64_t(n) + uint64_t(n) / 2 + 1) s *= 2;
   return s;
}

// Checksum() over bytes given in pieces of any length, for a total length
// known from the start.
class StreamChecksum {
public:
   explicit StreamChecksum(uint64_t total) : h_(0x9e3779b97f4a7c15ULL ^ total) {}
   void Update(const uint8_t *p, size_t n) {
      if (pendingLen_ > 0) {
         size_t take = std::min(n, 8 - pendingLen_);
         std::memcpy(pending_ + pendingLen_, p, take);
         pendingLen_ += take;
         p += take;
         n -= take;
         if (pendingLen_ < 8) return;
         Word(pending_);
         pendingLen_ = 0;
      }
      for (; n >= 8; p += 8, n -= 8) Word(p);
      std::memcpy(pending_, p, n);
      pendingLen_ = n;
   }
   uint64_t Final() const {
      uint64_t h = h_;
      for (size_t i = 0; i < pendingLen_; i++) h = (h ^ pending_[i]) * 0x100000001b3ULL;
      h ^= h >> 33;
      return h * 0xc4ceb9fe1a85ec53ULL;
   }

private:
   void Word(const uint8_t *p) {
      h_ = (h_ ^ LoadU64(p)) * 0xff51afd7ed558ccdULL;
      h_ ^= h_ >> 29;
   }
   uint64_t h_;
   uint8_t pending_[8];
   size_t pendingLen_ = 0;
};

uint8_t *CacheWriter::Allocate(size_t n) {
   if (n > freeLen_) {
      // A large entry gets a block of its own; the current block stays in use.
      if (n > kByteBlock / 4) {
         byteBlocks_.emplace_back(new uint8_t[n]);
         return byteBlocks_.back().get();
      }
      byteBlocks_.emplace_back(new uint8_t[kByteBlock]);
      free_ = byteBlocks_.back().get();
      freeLen_ = kByteBlock;
   }
   uint8_t *at = free_;
   free_ += n;
   freeLen_ -= n;
   return at;
}

void TagIndex::Grow() {
   std::vector<uint64_t> grown(std::max<size_t>(slots_.size() * 2, 1024), 0);
   const size_t mask = grown.size() - 1;
   for (uint64_t v : slots_) {
      if (v == 0) continue;
      size_t i = Home(uint32_t(v >> 32), mask);
      while (grown[i] != 0) i = (i + 1) & mask;
      grown[i] = v;
   }
   slots_ = std::move(grown);
}

void TagIndex::Insert(uint32_t tag, uint32_t number) {
   if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
   const size_t mask = slots_.size() - 1;
   size_t i = Home(tag, mask);
   while (slots_[i] != 0) i = (i + 1) & mask;
   slots_[i] = uint64_t(tag) << 32 | number;
   used_++;
}

bool CacheWriter::Add(std::string_view lookup, uint32_t status, std::string_view data) {
   const uint32_t tag = uint32_t(KeyHash(lookup) >> 32);
   auto sameKey = [&](uint32_t number) {
      const Entry &e = At(number - 1);
      return e.keyLen == lookup.size() && std::memcmp(e.bytes + kEntryHeadSize, lookup.data(), lookup.size()) == 0;
   };
   if (index_.Find(tag, sameKey) != 0) return false;
   if ((count_ & (kEntryBlock - 1)) == 0) entryBlocks_.emplace_back(new Entry[kEntryBlock]);
   const size_t size = kEntryHeadSize + lookup.size() + data.size();
   uint8_t *bytes = Allocate(size);
   StoreU32(bytes + 8, status);
   StoreU32(bytes + 12, uint32_t(lookup.size()));
   if (!lookup.empty()) std::memcpy(bytes + kEntryHeadSize, lookup.data(), lookup.size());
   if (!data.empty()) std::memcpy(bytes + kEntryHeadSize + lookup.size(), data.data(), data.size());
   StoreU64(bytes, EntryCheck(bytes, size));
   entryBlocks_.back()[count_ & (kEntryBlock - 1)] = {bytes, uint32_t(lookup.size()), uint32_t(data.size()), tag,
                                                      uint32_t(HomeHash(lookup))};
   index_.Insert(tag, uint32_t(count_ + 1));
   count_++;
   totalBytes_ += size;
   return true;
}

// The longest run of taken slots in a table with at least one empty slot
// (a run may wrap from the last slot to the first).
static uint32_t LongestRun(const std::vector<uint8_t> &table, uint64_t slots) {
   auto taken = [&](uint64_t i) { return LoadU32(&table[i * kSlotSize + 4]) != 0; };
   uint64_t start = 0;
   while (taken(start)) start++;
   uint64_t longest = 0, run = 0;
   for (uint64_t k = 1; k <= slots; k++) {
      run = taken((start + k) & (slots - 1)) ? run + 1 : 0;
      longest = std::max(longest, run);
   }
   return uint32_t(longest);
}

// Entries take slots in the order of their keys, so that the table is the
// same for the same entries whatever order they were added in.
bool CacheWriter::Plan(Layout *layout) const {
   // The order of the keys: by their first eight bytes (read big-endian, so
   // that the numbers compare as the bytes do), then by the whole keys.
   struct Sorted {
      uint64_t prefix;
      uint32_t entry, home;
   };
   std::vector<Sorted> sorted(count_);
   for (size_t n = 0; n < count_; n++) {
      const Entry &e = At(n);
      uint8_t first[8] = {};
      std::memcpy(first, e.bytes + kEntryHeadSize, std::min<size_t>(e.keyLen, 8));
      uint64_t prefix = 0;
      for (uint8_t b : first) prefix = prefix << 8 | b;
      sorted[n] = {prefix, uint32_t(n), e.home};
   }
   auto keyOf = [this](uint32_t n) {
      const Entry &e = At(n);
      return std::string_view(reinterpret_cast<const char *>(e.bytes) + kEntryHeadSize, e.keyLen);
   };
   std::sort(sorted.begin(), sorted.end(), [&](const Sorted &a, const Sorted &b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      return KeyLess(keyOf(a.entry), keyOf(b.entry));
   });

   // Until the entries go out, a taken slot holds its entry's number + 1
   // where its offset goes.  A table whose runs are too long is laid out
   // again at twice the size: runs of entries that merely met part, while
   // the entries of one instance stay together.
   uint64_t slots = SlotCountFor(count_);
   for (int growth = 0; growth <= kMaxGrowth; growth++, slots *= 2) {
      const uint64_t fileSize = kHeaderSize + slots * kSlotSize + totalBytes_;
      if (fileSize > kMaxCacheFileSize) break;
      layout->table.assign(size_t(slots * kSlotSize), 0);
      for (const Sorted &s : sorted) {
         uint64_t i = s.home & (slots - 1);
         while (LoadU32(&layout->table[i * kSlotSize + 4]) != 0) i = (i + 1) & (slots - 1);
         StoreU32(&layout->table[i * kSlotSize + 4], s.entry + 1);
      }
      layout->longestRun = LongestRun(layout->table, slots);
      if (layout->longestRun <= kMaxProbe) {
         layout->slots = slots;
         layout->fileSize = fileSize;
         return true;
      }
   }
   layout->table = {};
   errno = EFBIG;
   return false;
}

// Makes the file through sink: sink.Append(bytes, n) gives the entries'
// bytes in file order, from the end of the slot table on; sink.Place(offset,
// bytes, n) then gives the slot table and last the header, whose checksum is
// sink.Checksum() of all that follows the header.  The entries go out
// before the table, so that each is read once, in slot order, and the table
// filled in as they go.
template <class Sink>
void CacheWriter::Stream(Layout &layout, Sink &sink, std::span<const uint8_t, 16> signature,
                         std::string_view buildDate) const {
   const uint64_t slots = layout.slots, entryArea = kHeaderSize + slots * kSlotSize;
   uint64_t at = entryArea;
   for (uint64_t i = 0; i < slots; i++) {
      uint8_t *slot = &layout.table[i * kSlotSize];
      uint32_t taken = LoadU32(slot + 4);
      Progress(i, slots);
      if (taken != 0) {
         const Entry &e = At(taken - 1);
         StoreU32(slot, e.tag);
         StoreU32(slot + 4, uint32_t(at));
         StoreU32(slot + 8, uint32_t(e.size()));
         sink.Append(e.bytes, size_t(e.size()));
         at += e.size();
      }
      StoreU32(slot + 12, SlotCheck(uint32_t(i), slot));
   }
   sink.Place(kHeaderSize, layout.table.data(), layout.table.size());
   layout.table = {};

   uint8_t head[kHeaderSize] = {};
   std::memcpy(head, kCacheMagic, 8);
   StoreU32(head + 8, kCacheVersion);
   std::memcpy(head + 16, signature.data(), 16);
   std::string_view date = buildDate.substr(0, kBuildDateMax);
   if (!date.empty()) std::memcpy(head + 32, date.data(), date.size());
   StoreU32(head + 56, uint32_t(count_));
   StoreU32(head + 60, uint32_t(kHeaderSize));
   StoreU64(head + 64, at);
   StoreU64(head + 72, sink.Checksum());
   StoreU32(head + 80, uint32_t(slots));
   StoreU32(head + 84, uint32_t(entryArea));
   StoreU32(head + 88, layout.longestRun);
   StoreU64(head + kHeaderCheckOffset, HeaderCheck(head));
   sink.Place(0, head, kHeaderSize);
}

std::string CacheWriter::Finish(std::span<const uint8_t, 16> signature, std::string_view buildDate) const {
   Layout layout;
   if (!Plan(&layout)) return {};
   struct ToText {
      std::string out;
      size_t end;  // where the next entry goes
      void Append(const uint8_t *p, size_t n) {
         std::memcpy(out.data() + end, p, n);
         end += n;
      }
      void Place(uint64_t offset, const uint8_t *p, size_t n) { std::memcpy(out.data() + offset, p, n); }
      uint64_t Checksum() const {
         return kelplat::Checksum(reinterpret_cast<const uint8_t *>(out.data()) + kHeaderSize, out.size() - kHeaderSize);
      }
   } text{std::string(size_t(layout.fileSize), '\0'), size_t(kHeaderSize + layout.slots * kSlotSize)};
   Stream(layout, text, signature, buildDate);
   return std::move(text.out);
}

// Writes all of bytes to fd at offset; false with errno set.
static bool WriteAllAt(int fd, const uint8_t *p, size_t n, uint64_t offset) {
   while (n > 0) {
      ssize_t done = pwrite(fd, p, n, off_t(offset));
      if (done < 0 && errno == EINTR) continue;
      if (done == 0) errno = EIO;
      if (done <= 0) return false;
      p += done;
      n -= size_t(done);
      offset += uint64_t(done);
   }
   return true;
}

bool CacheWriter::WriteTo(int fd, std::span<const uint8_t, 16> signature, std::string_view buildDate) const {
   Layout layout;
   if (!Plan(&layout)) return false;
   const uint64_t total = layout.fileSize;
   // Entries gather in the buffer and go out a buffer at a time; a piece
   // larger than the buffer goes out directly.  The checksum is taken from
   // the file once all but the header is there, read back through the same
   // buffer.  After the first failure nothing more is written.
   struct ToFile {
      int fd;
      uint64_t total;
      std::vector<uint8_t> buf;
      uint64_t end;  // where the buffer's bytes go
      size_t used = 0;
      bool ok = true;
      int error = 0;
      void Fail() {
         if (ok) error = errno;
         ok = false;
      }
      bool Flush() {
         if (ok && used > 0 && !WriteAllAt(fd, buf.data(), used, end)) Fail();
         end += used;
         used = 0;
         return ok;
      }
      void Append(const uint8_t *p, size_t n) {
         if (!ok) return;
         if (n > buf.size() - used && !Flush()) return;
         if (n >= buf.size()) {
            if (!WriteAllAt(fd, p, n, end)) Fail();
            end += n;
            return;
         }
         std::memcpy(buf.data() + used, p, n);
         used += n;
      }
      void Place(uint64_t offset, const uint8_t *p, size_t n) {
         if (Flush() && !WriteAllAt(fd, p, n, offset)) Fail();
      }
      uint64_t Checksum() {
         StreamChecksum sum(total - kHeaderSize);
         for (uint64_t at = kHeaderSize; ok && at < total;) {
            ssize_t got = pread(fd, buf.data(), size_t(std::min<uint64_t>(buf.size(), total - at)), off_t(at));
            if (got < 0 && errno == EINTR) continue;
            if (got == 0) errno = EIO;
            if (got <= 0) {
               Fail();
               break;
            }
            sum.Update(buf.data(), size_t(got));
            at += uint64_t(got);
         }
         return sum.Final();
      }
   } file{fd, total, std::vector<uint8_t>(size_t(1) << 18), kHeaderSize + layout.slots * kSlotSize};
   Stream(layout, file, signature, buildDate);
   if (!file.ok) errno = file.error;
   return file.ok;
}

// A file that shrinks while it is mapped makes the next read of a page
// past its new end raise SIGBUS, and leaves no call to return to.  While a
// file is mapped, a handler writes the line set by SetChangedExit and ends
// the process with its status; any other SIGBUS ends the process as it
// would without the handler.  The handler only compares, writes and exits
// (or restores the default action and raises the signal again): each of
// its calls is async-signal-safe.
namespace {

const char *volatile gBusStart = nullptr;  // the mapping the handler answers for
volatile size_t gBusLength = 0;
char gChangedLine[4096] = "Cache file changed while it was read\n";
volatile size_t gChangedLength = std::strlen(gChangedLine);
volatile int gChangedStatus = 1;
int gMappings = 0;  // mapped readers: the handler is set while there are any
struct sigaction gPreviousBus;

void OnBusError(int sig, siginfo_t *info, void *) {
   const uintptr_t at = uintptr_t(info->si_addr), start = uintptr_t(gBusStart);
   if (info->si_code > 0 && start != 0 && at - start < gBusLength) {
      ssize_t written = write(STDERR_FILENO, gChangedLine, gChangedLength);
      (void)written;
      _exit(gChangedStatus);
   }
   signal(sig, SIG_DFL);
   raise(sig);
}

// The handler answers for the latest mapping (the tool maps one file).
void MappingMade(const void *start, size_t length) {
   gBusStart = nullptr;
   gBusLength = length;
   gBusStart = static_cast<const char *>(start);
   if (gMappings++ > 0) return;
   struct sigaction sa = {};
   sa.sa_sigaction = OnBusError;
   sa.sa_flags = SA_SIGINFO;
   sigemptyset(&sa.sa_mask);
   sigaction(SIGBUS, &sa, &gPreviousBus);
}

void MappingGone(const void *start) {
   if (gBusStart == start) gBusStart = nullptr;
   if (--gMappings == 0) sigaction(SIGBUS, &gPreviousBus, nullptr);
}

}  // namespace

void SetChangedExit(std::string_view line, int status) {
   const size_t n = std::min(line.size(), sizeof gChangedLine);
   gChangedLength = 0;
   std::memcpy(gChangedLine, line.data(), n);
   gChangedLength = n;
   gChangedStatus = status;
}

CacheReader::~CacheReader() {
   Close();
   std::free(copy_);
}

void CacheReader::Close() {
   if (map_ != nullptr) {
      MappingGone(map_);
      munmap(map_, mapSize_);
   }
   std::free(owned_);
   owned_ = nullptr;
   upgraded_ = {};
   map_ = nullptr;
   mapSize_ = 0;
   bytes_ = {};
   std::memset(header_, 0, sizeof header_);
   version_ = count_ = slots_ = probe_ = 0;
   fileSize_ = 0;
   order_.clear();
   ordered_ = false;
   copyOffset_ = copyLen_ = 0;
   fault_ = KEL_STATUS_OK;
   changed_ = verified_ = false;
}

// Whether bytes look like a JSON snapshot: the first byte that is not a
// blank opens an object.
static bool LooksLikeJson(const uint8_t *p, size_t n) {
   size_t i = 0;
   if (n >= 3 && p[0] == 0xef && p[1] == 0xbb && p[2] == 0xbf) i = 3;  // a UTF-8 byte order mark
   while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\n' || p[i] == '\r')) i++;
   return i < n && p[i] == '{';
}

// The status of a start of a file too short for a header.
static KEL_Status ShortStart(const uint8_t *p, size_t n) {
   if (LooksLikeJson(p, n)) return KEL_STATUS_CACHE_JSON;
   return n > 0 && std::memcmp(p, kCacheMagic, std::min(n, sizeof kCacheMagic)) == 0 ? KEL_STATUS_CACHE_TRUNCATED
                                                                                      : KEL_STATUS_CACHE_FORMAT;
}

// The format version a header names (0 when it is not a cache file's).
static uint32_t HeaderVersion(const uint8_t *p) {
   if (std::memcmp(p, kCacheMagic, 7) != 0) return 0;
   return p[7] == uint8_t(kCacheMagic[7]) ? LoadU32(p + 8) : 1;
}

// The checks of the fixed header against the size of the bytes it heads
// (at least kHeaderSize): format, version, the header check (so that no
// header byte is taken unchecked), zero flags, reserved bytes and date
// padding, the size the header claims, where the slot table and the entry
// area lie, and the probe bound.
static KEL_Status CheckHeader(const uint8_t *p, uint64_t size) {
   if (std::memcmp(p, kCacheMagic, 7) != 0)
      return LooksLikeJson(p, kHeaderSize) ? KEL_STATUS_CACHE_JSON : KEL_STATUS_CACHE_FORMAT;
   if (HeaderVersion(p) != kCacheVersion) return KEL_STATUS_CACHE_VERSION;
   if (LoadU64(p + kHeaderCheckOffset) != HeaderCheck(p)) return KEL_STATUS_CACHE_CORRUPT;
   uint64_t total = LoadU64(p + 64);
   // Offsets are 32 bits: a larger file is damage, refused before any byte
   // past the header is read.
   if (total > kMaxCacheFileSize) return KEL_STATUS_CACHE_CORRUPT;
   if (total > size) return KEL_STATUS_CACHE_TRUNCATED;
   if (total != size) return KEL_STATUS_CACHE_CORRUPT;
   auto zero = [p](size_t from, size_t to) { return std::all_of(p + from, p + to, [](uint8_t b) { return b == 0; }); };
   const size_t dateEnd = size_t(std::find(p + 32, p + 56, 0) - p);
   if (!zero(12, 16) || dateEnd - 32 > kBuildDateMax || !zero(dateEnd, 56) || !zero(92, kHeaderCheckOffset))
      return KEL_STATUS_CACHE_CORRUPT;
   uint64_t count = LoadU32(p + 56), index = LoadU32(p + 60), slots = LoadU32(p + 80);
   uint64_t entryArea = LoadU32(p + 84), probe = LoadU32(p + 88);
   if (index != kHeaderSize || slots < 2 || (slots & (slots - 1)) != 0 || count >= slots ||
       entryArea != index + slots * kSlotSize || entryArea > total || probe > kMaxProbe || probe >= slots)
      return KEL_STATUS_CACHE_CORRUPT;
   return KEL_STATUS_OK;
}

// The status for a file that cannot be opened, from errno.
static KEL_Status OpenError(int error) {
   switch (error) {
   case ENOENT:
   case ENOTDIR: return KEL_STATUS_CACHE_NO_FILE;
   case EACCES:
   case EPERM: return KEL_STATUS_CACHE_DENIED;
   case EISDIR: return KEL_STATUS_CACHE_FOLDER;
   default: return KEL_STATUS_CACHE_OPEN;
   }
}

// Reads from a non-blocking pipe: waits only while a writer holds it open.
static ssize_t ReadSome(int fd, char *buf, size_t n) {
   for (;;) {
      ssize_t got = read(fd, buf, n);
      if (got >= 0) return got;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      struct pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, -1) < 0 && errno != EINTR) return -1;
   }
}

// A pipe (or a file under kCacheReadWhole) is read whole: the header first,
// then exactly the size it claims (at most what 32-bit offsets reach).  The
// buffer grows with the bytes received, so that a header claiming gigabytes
// costs nothing until they come; a regular file whose size is the claimed
// one (sizeHint) gets its room at once.  A pipe without a writer ends at
// once: a non-blocking read then reports the end of the stream.
KEL_Status CacheReader::ReadWhole(int fd, uint64_t sizeHint, int flags) {
   uint8_t header[kHeaderSize];
   size_t have = 0;
   while (have < kHeaderSize) {
      ssize_t got = ReadSome(fd, reinterpret_cast<char *>(header) + have, kHeaderSize - have);
      if (got < 0) return KEL_STATUS_CACHE_OPEN;
      if (got == 0) break;
      have += size_t(got);
   }
   if (have == 0) return KEL_STATUS_CACHE_EMPTY_PIPE;
   if (have < kHeaderSize) return ShortStart(header, have);
   uint64_t total = LoadU64(header + 64);
   // Checked against the size it claims, so that only the size checks can
   // fail on what the stream has not given yet.
   KEL_Status status = KEL_STATUS_OK;
   if (HeaderVersion(header) != 3 || !(flags & kCacheVersion3))
      status = CheckHeader(header, std::max<uint64_t>(total, kHeaderSize));
   else if (total > kMaxCacheFileSize)
      status = KEL_STATUS_CACHE_CORRUPT;
   if (status != KEL_STATUS_OK) return status;
   if (total > SIZE_MAX) return KEL_STATUS_NO_MEMORY;
   size_t room = size_t(sizeHint == total ? total : std::min<uint64_t>(total, size_t(1) << 16));
   char *buf = static_cast<char *>(std::malloc(room));
   if (buf == nullptr) return KEL_STATUS_NO_MEMORY;
   std::memcpy(buf, header, kHeaderSize);
   size_t at = kHeaderSize;
   while (at < total) {
      if (at == room) {
         size_t more = size_t(std::min<uint64_t>(total, uint64_t(room) * 2));
         char *grown = static_cast<char *>(std::realloc(buf, more));
         if (grown == nullptr) {
            std::free(buf);
            return KEL_STATUS_NO_MEMORY;
         }
         buf = grown;
         room = more;
      }
      ssize_t got = ReadSome(fd, buf + at, room - at);
      if (got <= 0) {
         std::free(buf);
         return got == 0 ? KEL_STATUS_CACHE_TRUNCATED : KEL_STATUS_CACHE_OPEN;
      }
      at += size_t(got);
   }
   char extra;
   if (ReadSome(fd, &extra, 1) != 0) {  // more than the header claims
      std::free(buf);
      return KEL_STATUS_CACHE_CORRUPT;
   }
   owned_ = buf;
   bytes_ = {buf, size_t(total)};
   return KEL_STATUS_OK;
}

KEL_Status CacheReader::Open(const char *path, int flags) {
   Close();
   // "-" is standard input, as for `kelcache build -`.  Opening never waits
   // (a FIFO without a writer would block a plain open).
   int fd = std::strcmp(path, "-") == 0 ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                                        : open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
   if (fd < 0) return OpenError(errno);
   struct stat st;
   if (fstat(fd, &st) != 0) {
      close(fd);
      return KEL_STATUS_CACHE_OPEN;
   }
   const bool whole = S_ISFIFO(st.st_mode) || (S_ISREG(st.st_mode) && (flags & (kCacheReadWhole | kCacheVersion3)));
   if (whole) {
      KEL_Status status = KEL_STATUS_CACHE_FORMAT;  // an empty regular file
      if (!S_ISREG(st.st_mode) || st.st_size > 0) status = ReadWhole(fd, uint64_t(st.st_size), flags);
      close(fd);
      if (status == KEL_STATUS_OK) status = Attach(bytes_, flags);
      if (status != KEL_STATUS_OK) Close();
      return status;
   }
   if (!S_ISREG(st.st_mode)) {
      close(fd);
      return S_ISDIR(st.st_mode) ? KEL_STATUS_CACHE_FOLDER : KEL_STATUS_CACHE_NOT_REGULAR;
   }
   uint64_t fileSize = uint64_t(st.st_size);
   if (fileSize == 0) {
      close(fd);
      return KEL_STATUS_CACHE_FORMAT;
   }
   // The header decides first, so that a file larger than the format allows
   // (or than a 32-bit size_t holds) is never mapped.  This copy is the one
   // the reader keeps: the mapping's header is only compared with it.
   uint8_t header[kHeaderSize];
   size_t want = size_t(std::min<uint64_t>(fileSize, kHeaderSize));
   if (pread(fd, header, want, 0) != ssize_t(want)) {
      close(fd);
      return KEL_STATUS_CACHE_OPEN;
   }
   if (want < kHeaderSize) {
      close(fd);
      return ShortStart(header, want);
   }
   KEL_Status status = CheckHeader(header, fileSize);
   if (status != KEL_STATUS_OK) {
      close(fd);
      return status;
   }
   void *map = mmap(nullptr, size_t(fileSize), PROT_READ, MAP_PRIVATE, fd, 0);
   close(fd);
   if (map == MAP_FAILED) return KEL_STATUS_CACHE_OPEN;
   map_ = map;
   mapSize_ = size_t(fileSize);
   MappingMade(map_, mapSize_);
   Adopt(header, {static_cast<const char *>(map), mapSize_});
   if (!(flags & kCacheQuickOpen)) status = Verify(flags);
   if (status != KEL_STATUS_OK) Close();
   return status;
}

void CacheReader::Adopt(const uint8_t *header, std::string_view bytes) {
   std::memcpy(header_, header, kHeaderSize);
   bytes_ = bytes;
   if (version_ == 0) {
      version_ = kCacheVersion;
      fileSize_ = bytes.size();
   }
   count_ = LoadU32(header_ + 56);
   slots_ = LoadU32(header_ + 80);
   probe_ = LoadU32(header_ + 88);
   order_.clear();
   ordered_ = false;
   copyOffset_ = copyLen_ = 0;
   verified_ = false;
}

KEL_Status CacheReader::Attach(std::string_view bytes, int flags) {
   const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
   if (bytes.size() < kHeaderSize) return ShortStart(p, bytes.size());
   if (HeaderVersion(p) == 3 && (flags & kCacheVersion3)) return AttachVersion3(bytes, flags);
   KEL_Status status = CheckHeader(p, bytes.size());
   if (status != KEL_STATUS_OK) return status;
   Adopt(p, bytes);
   if (!(flags & kCacheQuickOpen)) status = Verify(flags);
   if (status != KEL_STATUS_OK) {
      bytes_ = {};
      count_ = slots_ = probe_ = version_ = 0;
   }
   return status;
}

KEL_Status CacheReader::AttachVersion3(std::string_view bytes, int flags) {
   std::string turned;
   KEL_Status status;
   try {
      status = UpgradeVersion3(bytes, flags, &turned);
   } catch (const std::bad_alloc &) {
      status = KEL_STATUS_NO_MEMORY;
   }
   if (status != KEL_STATUS_OK) return status;
   version_ = 3;
   fileSize_ = bytes.size();
   std::free(owned_);  // the version 3 bytes, when this reader read them
   owned_ = nullptr;
   upgraded_ = std::move(turned);
   Adopt(reinterpret_cast<const uint8_t *>(upgraded_.data()), upgraded_);
   return KEL_STATUS_OK;
}

// An entry of n bytes at offset at lies in the entry area, whole.
bool CacheReader::EntryInBounds(uint32_t at, uint32_t n) const {
   return at >= kHeaderSize + uint64_t(slots_) * kSlotSize && n >= kEntryHeadSize && at <= bytes_.size() &&
          n <= bytes_.size() - at;
}

// The entry a slot names, checked where it lies.
KEL_Status CacheReader::EntryOfSlot(uint32_t i, std::string_view *key, CacheHit *hit, uint32_t *tag) const {
   if (i >= slots_) return KEL_STATUS_NOT_FOUND;
   const auto *p = reinterpret_cast<const uint8_t *>(bytes_.data());
   const uint8_t *s = p + kHeaderSize + size_t(i) * kSlotSize;
   if (LoadU32(s + 12) != SlotCheck(i, s)) return KEL_STATUS_CACHE_CORRUPT;
   const uint32_t at = LoadU32(s + 4), n = LoadU32(s + 8);
   if (at == 0) return LoadU32(s) == 0 && n == 0 ? KEL_STATUS_NOT_FOUND : KEL_STATUS_CACHE_CORRUPT;
   if (!EntryInBounds(at, n)) return KEL_STATUS_CACHE_CORRUPT;
   const uint8_t *e = p + at;
   const uint32_t keyLen = LoadU32(e + 12);
   // Bytes held in memory and verified whole need no second look.
   if ((!verified_ && LoadU64(e) != EntryCheck(e, n)) || keyLen > n - kEntryHeadSize) return KEL_STATUS_CACHE_CORRUPT;
   *key = bytes_.substr(at + kEntryHeadSize, keyLen);
   hit->status = LoadU32(e + 8);
   hit->data = bytes_.substr(at + kEntryHeadSize + keyLen, n - kEntryHeadSize - keyLen);
   *tag = LoadU32(s);
   return KEL_STATUS_OK;
}

KEL_Status CacheReader::Verify(int flags) const {
   const auto *p = reinterpret_cast<const uint8_t *>(bytes_.data());
   if (bytes_.size() < kHeaderSize) return KEL_STATUS_CACHE_TRUNCATED;
   if (!(flags & KEL_CACHE_NO_CHECKSUM) &&
       Checksum(p + kHeaderSize, bytes_.size() - kHeaderSize) != LoadU64(header_ + 72))
      return KEL_STATUS_CACHE_CORRUPT;
   // The entries lie back to back in slot order from the entry area to
   // the end; runs are counted across the end of the table.
   uint64_t next = kHeaderSize + uint64_t(slots_) * kSlotSize;
   uint32_t used = 0, run = 0, longest = 0;
   std::optional<uint32_t> firstRun;  // the run from slot 0 to the first empty slot
   for (uint32_t i = 0; i < slots_; i++) {
      std::string_view key;
      CacheHit hit, found;
      uint32_t tag, where;
      Progress(i, slots_);
      KEL_Status status = EntryOfSlot(i, &key, &hit, &tag);
      if (status == KEL_STATUS_NOT_FOUND) {
         if (!firstRun) firstRun = run;
         run = 0;
         continue;
      }
      if (status != KEL_STATUS_OK) return status;
      longest = std::max(longest, ++run);
      used++;
      const uint64_t at = uint64_t(key.data() - bytes_.data()) - kEntryHeadSize;
      if (at != next || key.size() < 3 || tag != uint32_t(KeyHash(key) >> 32)) return KEL_STATUS_CACHE_CORRUPT;
      next = uint64_t(hit.data.data() - bytes_.data()) + hit.data.size();
      // Found, and found at this very slot (a second slot with the same
      // key would be shadowed by the first).
      status = Probe(key, &found, &where);
      if (status == KEL_STATUS_NO_MEMORY) return status;
      if (status != KEL_STATUS_OK || where != i) return KEL_Status(KEL_STATUS_CACHE_CORRUPT);
   }
   longest = std::max(longest, run + firstRun.value_or(0));
   if (used != count_ || next != bytes_.size() || longest > probe_) return KEL_STATUS_CACHE_CORRUPT;
   verified_ = map_ == nullptr && !(flags & KEL_CACHE_NO_CHECKSUM);
   return KEL_STATUS_OK;
}

bool CacheReader::SlotAt(uint32_t i, std::string_view *key, CacheHit *hit, uint32_t *tag) const {
   return EntryOfSlot(i, key, hit, tag) == KEL_STATUS_OK;
}

bool CacheReader::EntryAt(uint32_t i, std::string_view *key, CacheHit *hit) const {
   if (!ordered_) {
      // The occupied slots, in the order of their keys.
      order_.clear();
      std::vector<std::string_view> keys(slots_);
      for (uint32_t s = 0; s < slots_; s++) {
         CacheHit h;
         uint32_t tag;
         if (SlotAt(s, &keys[s], &h, &tag)) order_.push_back(s);
      }
      std::sort(order_.begin(), order_.end(), [&keys](uint32_t a, uint32_t b) { return KeyLess(keys[a], keys[b]); });
      ordered_ = true;
   }
   uint32_t tag;
   return i < count_ && i < order_.size() && SlotAt(order_[i], key, hit, &tag);
}

KEL_Status CacheReader::CopyEntry(uint32_t at, uint32_t n) const {
   if (at == copyOffset_ && n == copyLen_) return KEL_STATUS_OK;
   if (!EntryInBounds(at, n)) return KEL_STATUS_CACHE_CORRUPT;
   if (n > copyRoom_) {
      size_t room = std::max<size_t>({n, copyRoom_ * 2, 256});
      char *grown = static_cast<char *>(std::realloc(copy_, room));
      if (grown == nullptr) return KEL_STATUS_NO_MEMORY;
      copy_ = grown;
      copyRoom_ = room;
   }
   copyOffset_ = copyLen_ = 0;
   const auto *from = reinterpret_cast<const uint8_t *>(bytes_.data()) + at;
   auto *e = reinterpret_cast<uint8_t *>(copy_);
   std::memcpy(e, from, 8);
   const uint64_t check = CheckWords(from + 8, n - 8, e + 8);
   if (LoadU64(e) != check || LoadU32(e + 12) > n - kEntryHeadSize) return KEL_STATUS_CACHE_CORRUPT;
   copyOffset_ = at;
   copyLen_ = n;
   return KEL_STATUS_OK;
}

KEL_Status CacheReader::Probe(std::string_view key, CacheHit *hit, uint32_t *found) const {
   if (slots_ == 0) return KEL_STATUS_NOT_FOUND;
   const uint32_t tag = uint32_t(KeyHash(key) >> 32), mask = slots_ - 1, home = uint32_t(HomeHash(key)) & mask;
   const auto *base = reinterpret_cast<const uint8_t *>(bytes_.data()) + kHeaderSize;
   // The copies of the slots passed, each two words.  A slot the answer
   // rests on is checked before its offset is used; the slots a walk passes
   // on its way to a found key decide nothing about it (keys are unique),
   // so their checks wait until the walk ends without the key.
   uint64_t passed[2 * (kMaxProbe + 1)];
   uint32_t walked = 0;
   for (uint32_t i = home; walked <= probe_; walked++, i = (i + 1) & mask) {
      // Nothing below reads the slot again: the checks hold for these words.
      const uint8_t *s = base + size_t(i) * kSlotSize;
      const uint64_t first = LoadU64(s), second = LoadU64(s + 8);
      passed[2 * walked] = first;
      passed[2 * walked + 1] = second;
      const uint32_t at = uint32_t(first >> 32), n = uint32_t(second);
      if (at == 0) break;
      if (uint32_t(first) != tag) continue;
      if (uint32_t(second >> 32) != SlotCheck(i, first, n)) return KEL_STATUS_CACHE_CORRUPT;
      KEL_Status status = CopyEntry(at, n);
      if (status != KEL_STATUS_OK) return status;
      const auto *e = reinterpret_cast<const uint8_t *>(copy_);
      const uint32_t keyLen = LoadU32(e + 12);
      if (keyLen != key.size() || std::memcmp(copy_ + kEntryHeadSize, key.data(), keyLen) != 0) continue;
      hit->status = LoadU32(e + kEntryStatusAt);
      hit->data = {copy_ + kEntryHeadSize + keyLen, n - kEntryHeadSize - keyLen};
      *found = i;
      return KEL_STATUS_OK;
   }
   // Not found: an answer only when every slot passed, and the empty one
   // that ended the walk, hold their checks.  Every run of taken slots is at
   // most probe_ long, so a walk that met no empty slot read a damaged table.
   if (walked > probe_) return KEL_STATUS_CACHE_CORRUPT;
   for (uint32_t k = 0; k <= walked; k++) {
      const uint64_t first = passed[2 * k], second = passed[2 * k + 1];
      if (uint32_t(second >> 32) != SlotCheck((home + k) & mask, first, uint32_t(second)))
         return KEL_STATUS_CACHE_CORRUPT;
   }
   const uint64_t last = passed[2 * walked];
   return last == 0 && uint32_t(passed[2 * walked + 1]) == 0 ? KEL_STATUS_NOT_FOUND : KEL_STATUS_CACHE_CORRUPT;
}

std::optional<std::string> CacheReader::Meta(std::string_view name) const {
   Key key{KEL_PARAM_STRING, 0, std::string(name)};
   CacheHit hit;
   if (Lookup(EncodeLookup(Op::Meta, 0, std::span<const Key>(&key, 1)), &hit) != KEL_STATUS_OK ||
       hit.status != KEL_STATUS_OK)
      return std::nullopt;
   return std::string(hit.data);
}

KEL_Status CacheReader::Lookup(std::string_view key, CacheHit *hit) const {
   if (changed_) return KEL_STATUS_CACHE_CHANGED;
   uint32_t slot;
   KEL_Status status = Probe(key, hit, &slot);
   // A file written over in place shows another size or checksum: its
   // answers are not mixed with the old file's, now or later.
   const auto *now = static_cast<const uint8_t *>(map_);
   if (now != nullptr &&
       (LoadU64(now + 64) != LoadU64(header_ + 64) || LoadU64(now + 72) != LoadU64(header_ + 72))) {
      changed_ = true;
      copyOffset_ = copyLen_ = 0;
      status = KEL_STATUS_CACHE_CHANGED;
   }
   if (status == KEL_STATUS_CACHE_CORRUPT || status == KEL_STATUS_CACHE_CHANGED) NoteFault(status);
   return status;
}

std::string CacheReader::BuildDate() const {
   std::string_view raw(reinterpret_cast<const char *>(header_) + 32, 24);
   return std::string(raw.substr(0, std::min(raw.find('\0'), kBuildDateMax)));
}

}  // namespace kelplat
