// halvex: the running kernel's product name, version, build and release level.
#include <getopt.h>

#include <cstdio>

#include "kel/sysinforecords.h"
#include "keltools.h"
#include "records.h"
#include "showtext.h"

namespace {

// Only -v and -l select output; -h and any unknown option reach the help path in the loop below.
constexpr char kShortOptions[] = "vhl";
constexpr struct option kLongOptions[] = {
   {"version", no_argument, nullptr, 'v'},
   {"level", no_argument, nullptr, 'l'},
   {"help", no_argument, nullptr, 'h'},
   {nullptr, 0, nullptr, 0},
};
constexpr char kHelp[] =
   "halvex      -v, --version         Get version information for orvik\n"
   "            -l, --level           Get release level information\n"
   "            -h, --help            Print this menu\n";

// Writes the help text; the handler then ends with status 1.
int Help() {
   std::fputs(kHelp, stderr);
   return 1;
}

}  // namespace

int HalvexMain(int argc, char **argv) {
   if (argc < 2) {
      std::fputs("halvex: no option specified\n", stderr);
      return Help();
   }
   bool showVersion = false, showLevel = false;
   int c;
   // Any option other than -v or -l, -h included, ends at once with the help text and status 1.
   while ((c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr)) != -1) {
      if (c == 'v')
         showVersion = true;
      else if (c == 'l')
         showLevel = true;
      else
         return Help();
   }
   // Reached when arguments are given but none is an option, e.g. "halvex foo": getopt_long
   // returns -1 at once.
   if (!showVersion && !showLevel) {
      std::fputs("halvex: Invalid arguments\n", stderr);
      return Help();
   }

   // Both outputs come from this one version record, read only after the options check out.
   uint8_t rec[versioninfo::kSize];
   if (KEL_Get(KEL_NODE_system_version, nullptr, rec, sizeof rec) != KEL_STATUS_OK) return 1;
   // Product and version are shown once and reused by both lines.
   ShownText<versioninfo::kProductWidth> product(ReadText(rec, versioninfo::kProduct, versioninfo::kProductWidth));
   ShownText<versioninfo::kVersionWidth> ver(ReadText(rec, versioninfo::kVersion, versioninfo::kVersionWidth));
   // Level and update stay raw here so they can be compared as bytes; each is shown only on the
   // branch that prints it.
   std::string_view relLevel = ReadText(rec, versioninfo::kLevel, versioninfo::kLevelWidth);
   std::string_view update = ReadText(rec, versioninfo::kUpdate, versioninfo::kUpdateWidth);

   // The precision pads the build to at least five digits: build 123 prints as "build-00123".
   if (showVersion)
      std::printf("%s %s build-%.5d\n", product.c_str(), ver.c_str(), ReadI32(rec, versioninfo::kBuild));
   if (showLevel) {
      // Only a leading "0" means no update; an empty text counts as an update.
      if (update.empty() || update[0] != '0') {
         ShownText<versioninfo::kUpdateWidth> shownUpdate(update);
         std::printf("%s %s %s%s\n", product.c_str(), ver.c_str(), "Update ", shownUpdate.c_str());
      } else {
         // A level reading exactly "Release" prints as "GA"; any other level is shown as it is.
         ShownText<versioninfo::kLevelWidth> word(relLevel == "Release" ? "GA" : relLevel);
         std::printf("%s %s %s%s\n", product.c_str(), ver.c_str(), word.c_str(), "");
      }
   }
   return 0;
}
