// One line of progress on standard error while kelcache works through a
// large file, so that a run of many seconds shows a sign of life.  Only when
// standard error is a terminal, and only once the work has taken about a
// second: otherwise nothing is printed, and a step costs a decrement.
#pragma once

#include <cstdint>
#include <string>

namespace kelcache {

// Begins showing the progress of task ("building w.cache"), when standard
// error is a terminal.  The line stays away until a second has passed.
void ProgressBegin(const std::string &task);

// Where the current step (a phrase: "reading the snapshot") stands: done of
// total units ("MB": done and total are bytes; "slots", "entries"; a total
// of 0 is unknown).  ProgressStep is cheap enough to call for every entry:
// it reads the clock once every 1,024 calls.  ProgressAt reads it at once,
// for calls far apart (a chunk of 64 KiB).
void ProgressAt(const char *step, uint64_t done, uint64_t total, const char *unit);
extern int gProgressCountdown;  // calls until the clock is read again; 0: off
inline void ProgressStep(const char *step, uint64_t done, uint64_t total, const char *unit) {
   if (gProgressCountdown > 0 && --gProgressCountdown == 0) ProgressAt(step, done, total, unit);
}

// Erases the line, when one was shown, and stops showing progress: before
// anything else is written to the terminal.
void ProgressEnd();

// The platform's long work (verifying a cache, writing one) reports to
// ProgressStep under step.
void ProgressForPlatform(const char *step);

}  // namespace kelcache
