// The progress line: "kelcache: building w.cache: reading the snapshot,
// 312 of 644 MB", redrawn in place a few times a second.
#include "progress.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cachefile.h"

namespace kelcache {

int gProgressCountdown = 0;

namespace {

constexpr int kCallsPerClock = 1024;
constexpr double kQuietSeconds = 1.0;  // no line for work shorter than this
constexpr double kRedrawSeconds = 0.25;

std::string gTask;
const char *gPlatformStep = "";
double gStart = 0, gDrawn = 0;
size_t gWidth = 0;  // of the line on the terminal, for erasing it

double Now() {
   struct timespec ts;
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void PlatformStep(uint64_t done, uint64_t total) { ProgressAt(gPlatformStep, done, total, "slots"); }

}  // namespace

void ProgressBegin(const std::string &task) {
   gProgressCountdown = isatty(STDERR_FILENO) ? kCallsPerClock : 0;
   if (gProgressCountdown == 0) return;
   gTask = task;
   gStart = Now();
   gDrawn = 0;
   gWidth = 0;
}

void ProgressAt(const char *step, uint64_t done, uint64_t total, const char *unit) {
   if (gProgressCountdown == 0) return;
   gProgressCountdown = kCallsPerClock;
   double now = Now();
   if (now - gStart < kQuietSeconds || now - gDrawn < kRedrawSeconds) return;
   gDrawn = now;
   const int shift = std::strcmp(unit, "MB") == 0 ? 20 : 0;
   const auto shown = [shift](uint64_t n) { return static_cast<unsigned long long>(n >> shift); };
   char line[512];
   int n = total > 0 ? std::snprintf(line, sizeof line, "kelcache: %s: %s, %llu of %llu %s", gTask.c_str(), step,
                                     shown(done), shown(total), unit)
                     : std::snprintf(line, sizeof line, "kelcache: %s: %s, %llu %s", gTask.c_str(), step, shown(done), unit);
   if (n < 0) return;
   size_t width = std::strlen(line);
   // Spaces over what a longer line before left behind.
   std::fprintf(stderr, "\r%s%*s", line, int(gWidth > width ? gWidth - width : 0), "");
   std::fflush(stderr);
   if (width > gWidth) gWidth = width;
}

void ProgressEnd() {
   if (gProgressCountdown != 0 && gWidth > 0) {
      std::fprintf(stderr, "\r%*s\r", int(gWidth), "");
      std::fflush(stderr);
   }
   gProgressCountdown = 0;
   gWidth = 0;
   kelplat::SetProgress(nullptr);
}

void ProgressForPlatform(const char *step) {
   gPlatformStep = step;
   kelplat::SetProgress(gProgressCountdown != 0 ? PlatformStep : nullptr);
}

}  // namespace kelcache
