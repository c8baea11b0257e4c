// The expansion of message lines: variables, narrow spaces and hero names,
// with double-byte characters stepped over whole and nothing read past the
// end of a line.
#include <gtest/gtest.h>

#include "shell/TextEncoding.h"
#include "windows/MessageText.h"
#include "windows/WindowsFixture.h"

namespace {

int32_t FakeVariable(int32_t n) { return n == 3 ? -12 : n * 10; }
std::string FakeName(int32_t n) { return "H" + std::to_string(n); }

TEST(MessageText, FirstPassExpandsVariablesAndNarrowSpaces) {
  struct Case { const char* text; const char* expanded; } cases[] = {
      {"HP \\V[3]!", "HP -12!"},
      {"\\v[2]", "20"},
      {"\\V[12x]", "120"},           // the longest prefix that reads as a number
      {"\\V[5", "50"},              // no closing bracket: to the end
      {"\\Vz", "-10z"},             // no bracket: -1
      {"\\V[x]", "0"},
      {"\\V[7\x81\x5D]z", "70z"},   // a trail byte 0x5D is no closing bracket
      {"a\\\\V[1]", "a\\\\V[1]"},   // an escaped backslash starts no code
      {"\\_x", "\x01x"},
      {"\\C[2]\\N[1]", "\\C[2]\\N[1]"},
      {"\x83\x5CV[1]", "\x83\x5CV[1]"},  // a trail byte 0x5C is no backslash
      {"end\\", "end\\"},           // a lone backslash at the end is one byte
      {"ab\x82", "ab\x82"},          // so is a lead byte at the end
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandVariables(c.text, FakeVariable), c.expanded) << c.text;
}

TEST(MessageText, SecondPassExpandsHeroNames) {
  struct Case { const char* text; const char* expanded; } cases[] = {
      {"\\N[1] and \\n[2]", "H1 and H2"},
      {"\\N", "H-1"},
      {"\\\\N[1]", "\\\\N[1]"},
      {"\x81\x5CN[1]", "\x81\x5CN[1]"},
      {"x\\", "x\\"},
      {"\x95\\N[2]", "\x95\\N[2]"},  // the backslash is the trail byte of a kanji
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandNames(c.text, FakeName), c.expanded) << c.text;
}

// The same codes in games of other code pages: a byte that leads a pair in
// one code page is a letter of its own in another.
TEST(MessageText, BothPassesStepInTheGameEncoding) {
  struct Case {
    int codePage;
    const char* text;
    const char* expanded;
  } cases[] = {
      {1252, "Caf\xE9\\V[3]", "Caf\xE9-12"},       // "é" leads nothing: the code after it is read
      {1252, "\x82\\N[1]", "\x82H1"},
      {1251, "\xCF\\V[2]\xF0", "\xCF" "20\xF0"},
      {949, "\xB0\\V[2]", "\xB0\\V[2]"},          // a pair of lead byte and any byte, as Windows steps
      {949, "\xB0\xA1\\V[2]", "\xB0\xA1" "20"},
      {936, "\xD6\\N[1]", "\xD6\\N[1]"},
      {950, "\xA5\x5CV[1]", "\xA5\x5CV[1]"},       // a Big5 trail byte 0x5C is no backslash
      {950, "\\V[7\xA4\x5D]z", "70z"},            // nor is 0x5D a closing bracket
      {1252, "\\V[7\xE9]z", "70z"},
  };
  for (const Case& c : cases) {
    const TScopedGameEncoding scoped(*TTextEncoding::FromCodePage(c.codePage));
    EXPECT_EQ(ExpandNames(ExpandVariables(c.text, FakeVariable), FakeName), c.expanded) << c.codePage << " " << c.text;
  }
}

TEST(MessageText, ReadCodeNumberKeepsTheLastIntegerPrefix) {
  struct Case { const char* text; int32_t value; size_t end; } cases[] = {
      {"[12]", 12, 4}, {"[-4]", -4, 4}, {"[]", 0, 2}, {"x", -1, 0},
      {"[99999999999]", 999999999, 13}, {"[3", 3, 2},
  };
  for (const Case& c : cases) {
    size_t end = 99;
    EXPECT_EQ(ReadCodeNumber(c.text, 0, end), c.value) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
}

class MessageNames : public TWindowsTest {};

TEST_F(MessageNames, HeroZeroIsTheFirstMemberAndNothingForAnEmptyParty) {
  Party.Members = {2, 1};
  EXPECT_EQ(MessageHeroName(0), "Brianna");
  EXPECT_EQ(MessageHeroName(1), "Alex");
  Party.Members.clear();
  EXPECT_EQ(MessageHeroName(0), "");
  EXPECT_THROW(MessageHeroName(7), EReferenceError);
}

}  // namespace
