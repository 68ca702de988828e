// kelcache capture: walks the Linux tree source through the node table, as
// a command would, and saves what it answers with the writer that
// `kelcache build` uses.
#include "capture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "cachefile.h"
#include "linuxtree.h"
#include "nodetree.h"
#include "notes.h"
#include "snapshot.h"

namespace {

using kelplat::Key;
using kelplat::Op;

// Walks the node tree over the source: reads every node with a record at
// every instance, lists every level.  The entries of each top-level
// instance (a world, a cartel) are held back until it is walked whole: one
// whose process or thread ended meanwhile is left out with them.
class Walker {
public:
   Walker(kelplat::LinuxTree &source, kelplat::CacheWriter &writer) : source_(source), writer_(writer) {}

   void Walk(int pos) {
      const kelcache::Position &at = tree_.at(pos);
      if (at.node != nullptr && at.node->recordSize > 0) {
         KEL_Status status = source_.Read(at.node->number, Views(), &record_);
         if (status != KEL_STATUS_NOT_FOUND) {
            // A read zero-fills what a stored record lacks, so trailing
            // zeros need no room.
            size_t end = status == KEL_STATUS_OK ? record_.find_last_not_of('\0') : std::string::npos;
            record_.resize(end == std::string::npos ? 0 : end + 1);
            Add(kelplat::EncodeLookup(Op::Get, at.node->number, keys_), status, record_);
         }
      }
      int level = tree_.LevelChild(pos);
      if (level < 0) {
         for (int child : at.children) Walk(child);
         return;
      }
      std::vector<Key> instances, kept;
      KEL_Status status = source_.List(PathOf(level), Views(), &instances);
      if (status == KEL_STATUS_NOT_FOUND) return;
      const bool top = keys_.empty();
      for (Key &key : instances) {
         if (top) source_.TakeEnded();
         keys_.push_back(key);
         Walk(level);
         keys_.pop_back();
         if (top) {
            bool ended = source_.TakeEnded();
            for (Pending &p : pending_)
               if (!ended) writer_.Add(p.lookup, p.status, p.data);
            pending_.clear();
            if (ended) continue;
         }
         kept.push_back(std::move(key));
      }
      if (const kelplat::NodeInfo *lister = tree_.at(level).node)
         Add(kelplat::EncodeLookup(Op::List, lister->number, keys_), status, kelplat::EncodeList(kept));
   }

private:
   struct Pending {
      std::string lookup;
      uint32_t status;
      std::string data;
   };

   void Add(std::string lookup, uint32_t status, std::string_view data) {
      if (keys_.empty())
         writer_.Add(lookup, status, data);
      else
         pending_.push_back({std::move(lookup), status, std::string(data)});
   }

   std::span<const kelplat::KeyView> Views() {
      views_.clear();
      for (const Key &k : keys_) views_.push_back({k.kind, k.value, k.text});
      return views_;
   }

   std::string PathOf(int pos) const {
      std::string path;
      for (int p : tree_.Chain(pos)) path += (path.empty() ? "" : "/") + std::string(tree_.at(p).name);
      return path;
   }

   const kelcache::NodeTree &tree_ = kelcache::TheNodeTree();
   kelplat::LinuxTree &source_;
   kelplat::CacheWriter &writer_;
   std::vector<Key> keys_;
   std::vector<kelplat::KeyView> views_;
   std::vector<Pending> pending_;
   std::string record_;
};

// The capture's notes (notes.h) as meta entries: the host name, the time
// in UTC, this tool's version and the summary of what was left out.
void AddNotes(kelplat::CacheWriter &writer, const std::vector<std::string> &skipped) {
   char host[256] = "";
   if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
   char when[32] = "";
   time_t now = time(nullptr);
   struct tm utc = {};
   if (gmtime_r(&now, &utc) != nullptr) std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
   std::string lines;
   for (const std::string &line : skipped) lines += (lines.empty() ? "" : "\n") + line;
   const std::string texts[] = {host, when, "kelcache " ORXKEL_VERSION, lines};
   static_assert(std::size(texts) == std::size(kelcache::kCaptureNotes));
   for (size_t i = 0; i < std::size(texts); i++) {
      Key name{KEL_PARAM_STRING, 0, std::string(kelcache::kCaptureNotes[i].meta)};
      writer.Add(kelplat::EncodeLookup(Op::Meta, 0, std::span<const Key>(&name, 1)), KEL_STATUS_OK, texts[i]);
   }
}

int Usage(std::string_view problem) {
   std::fprintf(stderr, "kelcache: %.*s\nusage: kelcache capture [-o FILE] [--json]\n", int(problem.size()),
                problem.data());
   return 2;
}

}  // namespace

int RunCapture(std::span<char *const> args, WriteFileFn write) {
   std::string output;
   bool json = false, haveOutput = false;
   for (size_t i = 0; i < args.size(); i++) {
      std::string_view word = args[i];
      if (word == "-o" && i + 1 < args.size()) {
         output = args[++i];
         haveOutput = true;
      } else if (word == "--json") {
         json = true;
      } else {
         return Usage("unexpected argument '" + std::string(word) + "'");
      }
   }
   if (!haveOutput && !json) return Usage("capture needs -o FILE or --json");

   kelplat::LinuxTree source;
   kelplat::CacheWriter writer;
   Walker(source, writer).Walk(0);
   std::vector<std::string> skipped = source.Skipped();
   AddNotes(writer, skipped);
   std::string bytes = writer.Finish(kelplat::ToolSignature(), source.BuildDate());
   if (bytes.empty()) {
      std::fprintf(stderr, "kelcache: %s\n", std::strerror(errno));
      return 1;
   }
   for (const std::string &line : skipped) std::fprintf(stderr, "kelcache: skipped %s\n", line.c_str());

   std::string problem;
   if (json) {
      std::string text;
      if (!DumpCache(bytes, &text, &problem)) {
         std::fprintf(stderr, "kelcache: %s\n", problem.c_str());
         return 1;
      }
      bytes = std::move(text);
   }
   if (!haveOutput) {
      if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
         std::fprintf(stderr, "kelcache: write error\n");
         return 1;
      }
      return 0;
   }
   if (!write(output, bytes, &problem)) {
      std::fprintf(stderr, "kelcache: %s: %s\n", output.c_str(), problem.c_str());
      return 1;
   }
   return 0;
}
