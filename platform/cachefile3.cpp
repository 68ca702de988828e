// Cache files of format version 3, for `kelcache` alone: verified whole as
// version 3 was, and turned into version 4, so that a stored cache can be
// dumped and built again.
//
// Version 3 layout: a 96-byte header (as version 4's up to byte 88, then 4
// reserved bytes and at 92 a 32-bit check of bytes 56 .. 91), 16-byte slots
// of hash tag, entry offset, key length (0: an empty slot) and data length,
// and entries of status (4 bytes), key and data.  The home hash and the
// probing are version 4's.
#include "cachefile.h"

namespace kelplat {

namespace {

constexpr size_t kHeader3Size = 96;
constexpr size_t kEntry3HeadSize = 4;

KEL_Status CheckHeader3(const uint8_t *p, uint64_t size) {
   uint64_t total = LoadU64(p + 64);
   if (total > kMaxCacheFileSize) return KEL_STATUS_CACHE_CORRUPT;
   if (total > size) return KEL_STATUS_CACHE_TRUNCATED;
   if (total != size) return KEL_STATUS_CACHE_CORRUPT;
   if (LoadU32(p + 92) != uint32_t(Checksum(p + 56, 36))) return KEL_STATUS_CACHE_CORRUPT;
   uint64_t count = LoadU32(p + 56), index = LoadU32(p + 60), slots = LoadU32(p + 80);
   uint64_t keyArea = LoadU32(p + 84);
   if (index != kHeader3Size || slots < 2 || (slots & (slots - 1)) != 0 || count >= slots ||
       keyArea != index + slots * kSlotSize || keyArea > total)
      return KEL_STATUS_CACHE_CORRUPT;
   return KEL_STATUS_OK;
}

// A version 3 slot: false when it is empty or names bytes outside the file.
bool Entry3(std::string_view bytes, const uint8_t *s, std::string_view *key, CacheHit *hit) {
   uint32_t at = LoadU32(s + 4), keyLen = LoadU32(s + 8), dataLen = LoadU32(s + 12);
   if (keyLen == 0 || at > bytes.size() || bytes.size() - at < uint64_t(kEntry3HeadSize) + keyLen + dataLen)
      return false;
   hit->status = LoadU32(reinterpret_cast<const uint8_t *>(bytes.data()) + at);
   *key = bytes.substr(at + kEntry3HeadSize, keyLen);
   hit->data = bytes.substr(at + kEntry3HeadSize + keyLen, dataLen);
   return true;
}

// The slot where a version 3 lookup of key ends, or slots when none does.
uint32_t Find3(std::string_view bytes, uint32_t slots, std::string_view key) {
   const uint32_t tag = uint32_t(KeyHash(key) >> 32), mask = slots - 1;
   const auto *base = reinterpret_cast<const uint8_t *>(bytes.data()) + kHeader3Size;
   uint32_t i = uint32_t(HomeHash(key)) & mask;
   for (uint32_t probes = 0; probes < slots; probes++, i = (i + 1) & mask) {
      const uint8_t *s = base + size_t(i) * kSlotSize;
      if (LoadU32(s + 8) == 0) return slots;
      std::string_view stored;
      CacheHit hit;
      if (LoadU32(s) == tag && Entry3(bytes, s, &stored, &hit) && stored == key) return i;
   }
   return slots;
}

}  // namespace

KEL_Status UpgradeVersion3(std::string_view bytes, int flags, std::string *turned) {
   const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
   if (bytes.size() < kHeader3Size) return KEL_STATUS_CACHE_TRUNCATED;
   KEL_Status status = CheckHeader3(p, bytes.size());
   if (status != KEL_STATUS_OK) return status;
   if (!(flags & KEL_CACHE_NO_CHECKSUM) && Checksum(p + kHeader3Size, bytes.size() - kHeader3Size) != LoadU64(p + 72))
      return KEL_STATUS_CACHE_CORRUPT;
   const uint32_t count = LoadU32(p + 56), slots = LoadU32(p + 80);
   CacheWriter writer;
   for (uint32_t i = 0; i < slots; i++) {
      const uint8_t *s = p + kHeader3Size + size_t(i) * kSlotSize;
      std::string_view key;
      CacheHit hit;
      if (!Entry3(bytes, s, &key, &hit)) {
         if (LoadU32(s + 8) != 0) return KEL_STATUS_CACHE_CORRUPT;  // a key or data outside the file
         continue;
      }
      if (key.size() < 3 || LoadU32(s) != uint32_t(KeyHash(key) >> 32) || Find3(bytes, slots, key) != i ||
          !writer.Add(key, hit.status, hit.data))
         return KEL_STATUS_CACHE_CORRUPT;
   }
   if (writer.size() != count) return KEL_STATUS_CACHE_CORRUPT;
   std::string_view date(bytes.data() + 32, 24);
   date = date.substr(0, std::min(date.find('\0'), kBuildDateMax));
   *turned = writer.Finish(std::span<const uint8_t, 16>(p + 16, 16), date);
   return turned->empty() ? KEL_STATUS_NO_RESOURCES : KEL_STATUS_OK;
}

}  // namespace kelplat
