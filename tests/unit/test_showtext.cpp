// How foreign texts are shown: every class of byte, cut and streamed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "showtext.h"

namespace {

using namespace std::string_view_literals;

std::string Shown(std::string_view text) {
   std::string out(text.size(), '\0');
   ShowText(text, out.data());
   return out;
}

struct ShowCase {
   std::string_view text;
   std::string_view shown;
};

constexpr ShowCase kCases[] = {
   // Printable ASCII and valid UTF-8 pass.
   {"", ""},
   {" !AZaz09~", " !AZaz09~"},
   {"\xc2\xa0" "\xc3\xa9", "\xc2\xa0" "\xc3\xa9"},   // U+00A0, the first after the C1 controls; U+00E9
   {"\xdf\xbf", "\xdf\xbf"},                         // U+07FF, the last of two bytes
   {"\xe0\xa0\x80", "\xe0\xa0\x80"},                 // U+0800, the first of three bytes
   {"\xe2\x82\xac", "\xe2\x82\xac"},                 // U+20AC
   {"\xed\x9f\xbf", "\xed\x9f\xbf"},                 // U+D7FF, just below the surrogates
   {"\xee\x80\x80", "\xee\x80\x80"},                 // U+E000, just above them
   {"\xef\xbf\xbd", "\xef\xbf\xbd"},                 // U+FFFD
   {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},         // U+10000, the first of four bytes
   {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},         // U+1F600
   {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},         // U+10FFFF, the last code point
   // C0 controls, DEL and NUL: one '?' each.
   {"\x1b]0;pwned\x07", "?]0;pwned?"},
   {"\x1b[2J", "?[2J"},
   {"line1\nline2\r", "line1?line2?"},
   {"a\tb\bc", "a?b?c"},
   {"\x7f", "?"},
   {"a\0b"sv, "a?b"},
   {"\x01\x1f", "??"},
   // C1 controls, U+0080..U+009F: each of their two bytes.
   {"\xc2\x80", "??"},
   {"\xc2\x9b" "2J", "??2J"},   // CSI
   {"\xc2\x9f", "??"},
   // Stray continuation bytes and bytes that never occur.
   {"\x80", "?"},
   {"\xbf", "?"},
   {"a\x80\x80z", "a??z"},
   {"\xf5\x80\x80\x80", "????"},
   {"\xfe\xff", "??"},
   // Truncated sequences: at the end, and before a byte that does not continue them.
   {"\xc3", "?"},
   {"\xe2\x82", "??"},
   {"\xf0\x9f\x98", "???"},
   {"\xc3" "A", "?A"},
   {"\xe2\x82" "x", "??x"},
   {"\xe2" "\xc3\xa9", "?\xc3\xa9"},   // the next lead starts a valid character
   // Overlong forms.
   {"\xc0\xaf", "??"},
   {"\xc1\xbf", "??"},
   {"\xe0\x80\xaf", "???"},
   {"\xe0\x9f\xbf", "???"},
   {"\xf0\x8f\xbf\xbf", "????"},
   // Surrogates, and code points beyond U+10FFFF.
   {"\xed\xa0\x80", "???"},
   {"\xed\xbf\xbf", "???"},
   {"\xf4\x90\x80\x80", "????"},
   // Mixed.
   {"ok \xc3\xa9\x1b[31m\xc2\x9b\xff!", "ok \xc3\xa9?[31m??" "?!"},
};

TEST(ShowText, EachByteThatCouldActOrIsNotUtf8BecomesOneQuestionMark) {
   for (const ShowCase &c : kCases) {
      SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
      EXPECT_EQ(Shown(c.text), c.shown);
      EXPECT_EQ(ShownWidth(c.text), c.shown.size());
   }
}

TEST(ShowText, ACutFirstShowsACharacterItSplitsAsQuestionMarks) {
   const std::string_view text = "ab\xe2\x82\xac";  // "ab" and U+20AC
   EXPECT_STREQ(ShownText<2>(text).c_str(), "ab");
   EXPECT_STREQ(ShownText<3>(text).c_str(), "ab?");
   EXPECT_STREQ(ShownText<4>(text).c_str(), "ab??");
   EXPECT_STREQ(ShownText<5>(text).c_str(), "ab\xe2\x82\xac");
   EXPECT_STREQ(ShownText<9>(text).c_str(), "ab\xe2\x82\xac");
   EXPECT_EQ(ShownText<4>(text).width(), 4);
   EXPECT_EQ(ShownText<9>(text).width(), 5);
   EXPECT_STREQ(ShownText<8>("\x1b[2J\n"sv).c_str(), "?[2J?");
}

// What f received since it was opened.
std::string Written(FILE *f) {
   std::fflush(f);
   std::string text(size_t(std::ftell(f)), '\0');
   std::rewind(f);
   text.resize(std::fread(text.data(), 1, text.size(), f));
   return text;
}

TEST(ShowText, StreamedTextIsShownAsAWholeAcrossItsChunks) {
   // Characters that straddle the writer's 256-byte pieces wherever they
   // fall, and one that is truncated at the very end.
   for (size_t lead = 250; lead < 256; lead++) {
      std::string text(lead, 'a');
      for (int i = 0; i < 300; i++)
         text += i % 4 == 0 ? "\xe2\x82\xac" : i % 4 == 1 ? "\x1b" : i % 4 == 2 ? "\xc3\xa9" : "\xf0\x9f\x98\x80";
      text += "\xf0\x9f\x98";
      SCOPED_TRACE(lead);
      FILE *f = std::tmpfile();
      ASSERT_NE(f, nullptr);
      PutShown(f, text);
      EXPECT_EQ(Written(f), Shown(text));
      std::fclose(f);
   }
}

TEST(ShowText, PutShownPadsToTheWidthAndPrintQuotingWritesAroundTheText) {
   FILE *f = std::tmpfile();
   ASSERT_NE(f, nullptr);
   PutShown(f, "a\nb", 5);
   PutShown(f, "toolong", 3);
   PrintQuoting(f, "[", "x\ry", "] %d\n", 7);
   EXPECT_EQ(Written(f), "a?b  toolong[x?y] 7\n");
   std::fclose(f);
}

TEST(ShowText, PutEscapedGivesEveryByteBackExactly) {
   FILE *f = std::tmpfile();
   ASSERT_NE(f, nullptr);
   PutEscaped(f, "A ~\\\x1b\x7f\xc3\xa9\0"sv);
   EXPECT_EQ(Written(f), "A ~\\x5c\\x1b\\x7f\\xc3\\xa9\\x00");
   std::fclose(f);
}

}  // namespace
