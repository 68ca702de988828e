// A capture's notes: where, when and by what it was taken, and what it left
// out.  The cache file keeps each as a meta entry ("capture.host"); a
// snapshot keeps them as the members of its "capture" object.
#ifndef KELCACHE_NOTES_H
#define KELCACHE_NOTES_H

#include <string_view>

namespace kelcache {

struct CaptureNote {
   std::string_view member;  // in the snapshot's "capture" object
   std::string_view meta;    // the meta entry's name
   std::string_view label;   // what `kelcache info` shows it as
};

// "skipped" holds one line per kind of thing left out; the snapshot writes
// the lines as an array of texts.
inline constexpr CaptureNote kCaptureNotes[] = {
   {"host", "capture.host", "host"},
   {"time", "capture.time", "captured"},
   {"tool", "capture.tool", "tool"},
   {"skipped", "capture.skipped", "skipped"},
};
inline constexpr std::string_view kSkippedNote = "skipped";

}  // namespace kelcache

#endif
