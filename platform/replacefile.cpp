// Replacing a file whole through a temporary beside it.
#include "replacefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kelplat {

bool FileReplacement::Begin(const std::string &path, FileMode mode, std::string *problem) {
   // Dropping any earlier temporary first means a second Begin never leaks one.
   Abandon();
   struct stat st;
   bool exists = lstat(path.c_str(), &st) == 0;
   if (exists && !S_ISREG(st.st_mode)) {
      *problem = "exists and is not a regular file";
      return false;
   }
   // Only a missing file may be created; any other lstat failure, such as a denied search, is
   // refused.
   if (!exists && errno != ENOENT) {
      *problem = std::strerror(errno);
      return false;
   }
   size_t slash = path.rfind('/');
   // For example "out" gives ".", "/out" gives "/" and "a/b/out" gives "a/b"; a temporary in the
   // same folder lets rename replace the file in one step.
   std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
   std::string temp = folder + "/.kelcache-XXXXXX";
   int fd = mkstemp(temp.data());
   if (fd < 0) {
      *problem = std::strerror(errno);
      return false;
   }
   path_ = path;
   temp_ = std::move(temp);
   fd_ = fd;
   // mkstemp makes the file 0600, which OwnerOnly keeps.
   mode_t bits = 0600;
   if (mode == FileMode::Kept && exists) {
      bits = st.st_mode & 0777;
   } else if (mode == FileMode::Kept) {
      mode_t mask = umask(0);
      umask(mask);
      // With umask 022 this gives 0644; umask is set and restored only to read it.
      bits = 0666 & ~mask;
   }
   if (bits != 0600 && fchmod(fd_, bits) != 0) {
      *problem = std::strerror(errno);
      Abandon();
      return false;
   }
   return true;
}

bool FileReplacement::Commit(std::string *problem) {
   int error = close(fd_) == 0 ? 0 : errno;
   // Marked closed before anything else, so Abandon never closes it a second time.
   fd_ = -1;
   if (error == 0 && rename(temp_.c_str(), path_.c_str()) != 0) error = errno;
   if (error == 0) {
      // Cleared so that Abandon and the destructor never unlink the renamed file.
      temp_.clear();
      return true;
   }
   *problem = std::strerror(error);
   Abandon();
   return false;
}

void FileReplacement::Abandon() {
   if (fd_ >= 0) close(fd_);
   fd_ = -1;
   if (!temp_.empty()) unlink(temp_.c_str());
   temp_.clear();
}

}  // namespace kelplat
