// Texts from outside the program, shown so that they cannot act (see
// showtext.h for the rule).
#include "showtext.h"

#include <cstdarg>
#include <cstring>

namespace {

bool IsPrintableAscii(unsigned char c) { return c >= 0x20 && c < 0x7f; }

// The length of the character that p (n > 0 bytes) starts with when it may
// be shown as it is: 1 for printable ASCII, 2 to 4 for a valid UTF-8
// character other than a C1 control.  0 when the first byte is shown as '?'
// (its followers are judged again, each on its own).
size_t ShowableLength(const unsigned char *p, size_t n) {
   unsigned char lead = p[0];
   if (IsPrintableAscii(lead)) return 1;
   // Controls, DEL, continuation bytes, the overlong leads 0xc0 and 0xc1,
   // and leads of code points beyond U+10FFFF.
   if (lead < 0xc2 || lead > 0xf4) return 0;
   size_t length = lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
   if (n < length) return 0;
   // The second byte's range leaves out the C1 controls (0xc2 0x80..0x9f),
   // overlong forms (0xe0, 0xf0), surrogates (0xed) and code points beyond
   // U+10FFFF (0xf4).
   unsigned char low = 0x80, high = 0xbf;
   switch (lead) {
   case 0xc2: low = 0xa0; break;
   case 0xe0: low = 0xa0; break;
   case 0xed: high = 0x9f; break;
   case 0xf0: low = 0x90; break;
   case 0xf4: high = 0x8f; break;
   default: break;
   }
   if (p[1] < low || p[1] > high) return 0;
   for (size_t i = 2; i < length; i++)
      if ((p[i] & 0xc0) != 0x80) return 0;
   return length;
}

// Shows the longest start of text that fits room bytes without splitting a
// character into out; returns its length (the bytes taken and written).
size_t ShowSome(std::string_view text, char *out, size_t room) {
   const auto *p = reinterpret_cast<const unsigned char *>(text.data());
   size_t n = text.size() < room ? text.size() : room;
   size_t i = 0;
   while (i < n) {
      if (IsPrintableAscii(p[i])) {
         out[i] = char(p[i]);
         i++;
         continue;
      }
      // Judged on the whole text, so that the room does not cut a
      // character short; a character that does not fit waits.
      size_t length = ShowableLength(p + i, text.size() - i);
      if (length == 0) {
         out[i++] = '?';
      } else if (length <= n - i) {
         std::memcpy(out + i, p + i, length);
         i += length;
      } else {
         break;
      }
   }
   return i;
}

}  // namespace

void ShowText(std::string_view text, char *out) { ShowSome(text, out, text.size()); }

void PutShown(std::FILE *out, std::string_view text, size_t width) {
   char shown[256];
   for (std::string_view rest = text; !rest.empty();) {
      size_t n = ShowSome(rest, shown, sizeof shown);
      std::fwrite(shown, 1, n, out);
      rest.remove_prefix(n);
   }
   for (size_t w = ShownWidth(text); w < width; w++) std::fputc(' ', out);
}

void PrintQuoting(std::FILE *out, const char *lead, std::string_view text, const char *format, ...) {
   std::fputs(lead, out);
   PutShown(out, text);
   va_list args;
   va_start(args, format);
   std::vfprintf(out, format, args);
   va_end(args);
}

void PutEscaped(std::FILE *out, std::string_view text) {
   for (char ch : text) {
      unsigned char c = static_cast<unsigned char>(ch);
      if (IsPrintableAscii(c) && c != '\\')
         std::fputc(c, out);
      else
         std::fprintf(out, "\\x%02x", c);
   }
}
