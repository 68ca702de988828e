// Replacing a file whole: kelcache's output files and the simulator's clock.
#ifndef PLATFORM_REPLACEFILE_H
#define PLATFORM_REPLACEFILE_H

#include <string>

namespace kelplat {

// The permissions of the file written.
enum class FileMode {
   Kept,       // those of the file replaced; 0666 less the umask for a new one
   OwnerOnly,  // 0600, whatever was there and whatever the umask
};

// Writes a new regular file at a path, or replaces the one there, through a
// new temporary file in the same folder (mkstemp makes it, so no link is
// followed and nothing that exists is reused) that is renamed over the path
// once it is complete: a failed run leaves the old file as it was.
// Anything else at the path (a link, a folder, a FIFO, a device) is
// refused, never replaced.  The temporary is removed when the object goes
// without a Commit.
class FileReplacement {
public:
   FileReplacement() = default;
   FileReplacement(const FileReplacement &) = delete;
   FileReplacement &operator=(const FileReplacement &) = delete;
   ~FileReplacement() { Abandon(); }

   // Makes the temporary for path; false with *problem ("exists and is not
   // a regular file", or the system's error text).
   bool Begin(const std::string &path, FileMode mode, std::string *problem);
   // The temporary, open for writing, and its name.
   int fd() const { return fd_; }
   const std::string &TempName() const { return temp_; }
   // Closes the temporary and renames it over the path; false with
   // *problem, the temporary removed.
   bool Commit(std::string *problem);
   // Closes and removes the temporary, if there is one.
   void Abandon();

private:
   std::string path_, temp_;
   int fd_ = -1;
};

}  // namespace kelplat

#endif
