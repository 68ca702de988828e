// Texts from outside the program, shown so that they cannot act.
//
// Names, command lines, file names and versions that come from the KEL
// tree, a cache file or snapshot, the file system or the PCI ID files are
// written by other people.  Before such a text reaches standard output or a
// message it goes through ShowText, which passes printable ASCII and valid
// UTF-8 and writes one '?' for each byte of
//   - a C0 control (below 0x20) or DEL (0x7f);
//   - a C1 control, U+0080..U+009F (0xc2 0x80 .. 0xc2 0x9f);
//   - anything that is not valid UTF-8: a stray continuation byte, a
//     truncated or overlong sequence, a surrogate, a code point beyond
//     U+10FFFF, the bytes 0xc0, 0xc1 and 0xf5..0xff.
// UTF-8 is judged by its byte ranges alone, never by the locale, so the
// result is the same everywhere, also when the output is no terminal.
//
// One byte in, one byte out: a shown text is exactly as many bytes wide as
// the text, so the widths and cuts the commands count in bytes stay as they
// are.  A text to be cut is cut first and then shown, so that a character
// split by the cut shows as '?' instead of reaching the output broken.
//
// The bytes the tool writes itself (the line-drawing escapes of ps's tree,
// pgrep's backspace) are not foreign texts, and matching (pgrep, pkill,
// pidof) looks at the raw bytes: only the printing shows.
//
// The header needs nothing but the standard library, so kelcache uses it as
// well.
#ifndef ORXKELTOOLS_SHOWTEXT_H
#define ORXKELTOOLS_SHOWTEXT_H

#include <cstddef>
#include <cstdio>
#include <string_view>

// Writes the shown form of text into out, which has room for text.size()
// bytes; no terminator is added.
void ShowText(std::string_view text, char *out);

// The width of text's shown form, in bytes: the text's own length.
constexpr size_t ShownWidth(std::string_view text) { return text.size(); }

// A foreign text of at most N bytes, shown and NUL-terminated, for a printf
// field.  A longer text is cut to its first N bytes before it is shown.
template <size_t N>
class ShownText {
public:
   explicit ShownText(std::string_view text) : width_(text.size() < N ? text.size() : N) {
      ShowText(text.substr(0, width_), bytes_);
      bytes_[width_] = '\0';
   }
   ShownText(const ShownText &) = delete;
   ShownText &operator=(const ShownText &) = delete;

   const char *c_str() const { return bytes_; }
   // The width in bytes, as printf's '*' takes it.
   int width() const { return int(width_); }

private:
   size_t width_;
   char bytes_[N + 1];
};

// Writes the shown form of text to out, then blanks up to width bytes (as
// printf's "%-*s" pads).  For texts of any length, such as instance keys
// and paths.
void PutShown(std::FILE *out, std::string_view text, size_t width = 0);

// Writes lead, the shown form of text, then format with its arguments to
// out: a message or row that quotes one foreign text of any length.
[[gnu::format(printf, 4, 5)]] void PrintQuoting(std::FILE *out, const char *lead, std::string_view text,
                                                const char *format, ...);

// Writes text to out so that its bytes can be read back exactly: printable
// ASCII other than the backslash as it is, every other byte as "\xNN".  For
// a short text whose bytes themselves are the point (a table signature
// refused as a file name).
void PutEscaped(std::FILE *out, std::string_view text);

#endif
