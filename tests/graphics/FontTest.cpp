// The 12-pixel faces: Shift-JIS to JIS codes, glyphs from the installed
// bitmap fonts with the outline fallback, the built-in face, the cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "graphics/FontBuiltin.h"
#include "graphics/FontFace.h"
#include "graphics/GR_System.h"
#include "shell/TextEncoding.h"

namespace {

bool Installed(const TFontFiles& f) {
  return std::filesystem::exists(f.SingleByte) && std::filesystem::exists(f.Katakana) &&
         std::filesystem::exists(f.DoubleByte) && std::filesystem::exists(f.Outline);
}

// Columns and rows that carry ink.
int InkWidth(const TFontGlyph& g) {
  int right = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if (g.Ink(x, y)) right = std::max(right, x + 1);
  return right;
}

TEST(FontCodes, ShiftJisToJis) {
  const std::pair<unsigned, unsigned> cases[] = {
      {0x8140, 0x2121}, {0x8141, 0x2122}, {0x817E, 0x215F}, {0x8180, 0x2160}, {0x819E, 0x217E}, {0x819F, 0x2221},
      {0x82A0, 0x2422}, {0x889F, 0x3021}, {0x9FFC, 0x5E7E}, {0xE040, 0x5F21}, {0xEAA4, 0x7426},
      {0x817F, 0},      {0x8130, 0},      {0x81FD, 0},      {0x4142, 0},      {0x12345, 0},
  };
  for (auto [sjis, jis] : cases) EXPECT_EQ(ShiftJisToJis(sjis), jis) << std::hex << sjis;
}

class InstalledFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Installed(TFontFiles::Gothic()) || !Installed(TFontFiles::Mincho()))
      GTEST_SKIP() << "the Japanese font packages are not installed";
  }
};

TEST_F(InstalledFontTest, SingleByteGlyphsFitSixColumnsAndDoubleByteTwelve) {
  TQelFont font(TFontFiles::Gothic());
  EXPECT_FALSE(font.UsesBuiltinFace());
  struct TCase {
    unsigned Code;
    int MaxWidth;
  };
  // A, g, ~, half-width katakana a, hiragana a, kanji, full-width A,
  // circled one (not in JIS X 0208: from the outline font), an IBM kanji.
  const TCase cases[] = {{'A', 6},    {'g', 6},    {'~', 6},    {0xB1, 6},   {0x82A0, 12},
                         {0x889F, 12}, {0x8260, 12}, {0x8740, 12}, {0xFA5C, 12}};
  for (const TCase& c : cases) {
    const TFontGlyph& g = font.Glyph(c.Code);
    EXPECT_FALSE(g.Empty()) << std::hex << c.Code;
    EXPECT_LE(InkWidth(g), c.MaxWidth) << std::hex << c.Code;
  }
  // Characters of no face, spaces and invalid codes stay blank.
  for (unsigned code : {0x20u, 0x8140u, 0x01u, 0x80u, 0xFDu, 0x817Fu, 0xF040u})
    EXPECT_TRUE(font.Glyph(code).Empty()) << std::hex << code;
}

TEST_F(InstalledFontTest, GothicAndMinchoDiffer) {
  TQelFont gothic(TFontFiles::Gothic()), mincho(TFontFiles::Mincho());
  // At 12 pixels the two bitmap faces share their kanji; the kana differ.
  EXPECT_NE(gothic.Glyph(0x82A0), mincho.Glyph(0x82A0));
  EXPECT_EQ(gothic.Glyph('A'), mincho.Glyph('A'));        // one single-byte face for both
}

TEST_F(InstalledFontTest, OutlineFontStandsInForMissingBitmapFiles) {
  TFontFiles onlyOutline;
  onlyOutline.Outline = TFontFiles::Gothic().Outline;
  TQelFont font(onlyOutline);
  EXPECT_FALSE(font.UsesBuiltinFace());
  EXPECT_FALSE(font.Glyph(0x82A0).Empty());
  EXPECT_FALSE(font.Glyph('A').Empty());
  EXPECT_LE(InkWidth(font.Glyph('A')), 6);
}

TEST(BuiltinFont, DrawsWhenNoFontFileExists) {
  TFontFiles missing{"/nonexistent/a.pcf", "/nonexistent/r.pcf", "/nonexistent/k.pcf", "/nonexistent/o.ttf",
                     "/nonexistent/w.pcf",  "/nonexistent/h.pcf", "/nonexistent/z.pcf"};
  TQelFont font(missing);
  EXPECT_TRUE(font.UsesBuiltinFace());
  TFontGlyph a, box;
  DrawBuiltinGlyph('A', a);
  DrawBuiltinBox(box);
  EXPECT_EQ(font.Glyph('A'), a);
  EXPECT_LE(InkWidth(a), 6);
  // Full-width A shows the half-width glyph in the middle of the cell.
  TFontGlyph centred;
  DrawBuiltinGlyph('A', centred, 3);
  EXPECT_EQ(font.Glyph(0x8260), centred);
  EXPECT_EQ(font.Glyph(0x889F), box);
  EXPECT_TRUE(font.Glyph(0x8140).Empty());
  EXPECT_TRUE(font.Glyph(0xB1).Empty());
}

TEST(FontCache, EachCodeIsRasterisedOnce) {
  TQelFont font(TFontFiles{});
  EXPECT_EQ(font.RasterisedCount(), 0);
  font.Glyph('A');
  font.Glyph('A');
  font.Glyph(0x82A0);
  font.Glyph(0x82A0);
  EXPECT_EQ(font.RasterisedCount(), 2);
  // Codes that cannot be characters are not cached and come back blank.
  EXPECT_TRUE(font.Glyph(0x4142).Empty());
  EXPECT_TRUE(font.Glyph(0x1FFFF).Empty());
  EXPECT_EQ(font.RasterisedCount(), 2);
}

// Fonts for the other code pages: each character code of the encoding
// draws the glyph its face has for the character.
struct TEncodedGlyph {
  int CodePage;
  unsigned Code;  // in the code page
  const char* Face;
  uint32_t FaceCode;  // Unicode, or KS X 1001 for the Korean face
  int MaxWidth;
};

TEST(EncodedFont, EachCodePageDrawsFromItsFace) {
  const TFontFiles files = TFontFiles::Gothic();
  for (const TEncodedGlyph& c : std::vector<TEncodedGlyph>{
           {1252, 0xE9, "Western", 0xE9, 6},     {1252, 'A', "Western", 'A', 6},  {1252, 0x80, "Western", 0x20AC, 6},
           {1251, 0xCF, "Western", 0x41F, 6},    {1250, 0xB9, "Western", 0x105, 6},
           {949, 0xB0A1, "Hangul", 0x3021, 12},  {949, 0xBEC8, "Hangul", 0x3E48, 12},
           {936, 0xD6D0, "Hanzi", 0x4E2D, 12},   {950, 0xA55C, "Hanzi", 0x529F, 12}}) {
    const std::string& path = std::string(c.Face) == "Western" ? files.Western
                              : std::string(c.Face) == "Hangul" ? files.Hangul : files.Hanzi;
    if (!std::filesystem::exists(path)) continue;
    TFontFace face;
    ASSERT_TRUE(face.Open(path, std::string(c.Face) == "Hangul" ? TFontFace::ECodes::Native : TFontFace::ECodes::Unicode));
    TFontGlyph expected;
    ASSERT_TRUE(face.Render(c.FaceCode, expected)) << c.CodePage << " " << std::hex << c.Code;
    TQelFont font(files, *TTextEncoding::FromCodePage(c.CodePage));
    EXPECT_EQ(font.Glyph(c.Code), expected) << c.CodePage << " " << std::hex << c.Code;
    EXPECT_LE(InkWidth(font.Glyph(c.Code)), c.MaxWidth) << c.CodePage << " " << std::hex << c.Code;
  }
}

TEST(EncodedFont, CodesOutsideTheEncodingStayBlankAndUncached) {
  TQelFont western(TFontFiles::Gothic(), *TTextEncoding::FromCodePage(1252));
  for (unsigned code : {0x8140u, 0x81u, 0x20u, 0xA0u}) EXPECT_TRUE(western.Glyph(code).Empty()) << std::hex << code;
  EXPECT_EQ(western.RasterisedCount(), 3);  // the three single bytes; 0x8140 has no slot in a single-byte page
  TQelFont korean(TFontFiles::Gothic(), *TTextEncoding::FromCodePage(949));
  for (unsigned code : {0x815Cu, 0xB0FFu, 0x5C5Cu}) EXPECT_TRUE(korean.Glyph(code).Empty()) << std::hex << code;
  // Codes under a lead byte have their slots, blank or not; 0x5C5C has none.
  EXPECT_EQ(korean.RasterisedCount(), 2);
}

TEST(EncodedFont, SystemGraphicKeepsAFontPerEncoding) {
  TQelSystemGraphic graphic;
  EXPECT_EQ(graphic.Font().Encoding().CodePage(), 932);
  {
    const TScopedGameEncoding scoped(*TTextEncoding::FromCodePage(1251));
    EXPECT_EQ(graphic.Font().Encoding().CodePage(), 1251);
    TQelFont* font = &graphic.Font();
    EXPECT_EQ(&graphic.Font(), font);  // kept while the encoding stays
  }
  EXPECT_EQ(graphic.Font().Encoding().CodePage(), 932);
}

TEST(EncodedFont, BuiltinFaceWhenNoFileExists) {
  const TFontFiles missing{"/nonexistent/a", "/nonexistent/r", "/nonexistent/k", "/nonexistent/o",
                           "/nonexistent/w", "/nonexistent/h", "/nonexistent/z"};
  for (int page : {1252, 949, 936}) {
    TQelFont font(missing, *TTextEncoding::FromCodePage(page));
    EXPECT_TRUE(font.UsesBuiltinFace());
    TFontGlyph a;
    DrawBuiltinGlyph('A', a);
    EXPECT_EQ(font.Glyph('A'), a) << page;
  }
  TFontGlyph box;
  DrawBuiltinBox(box);
  EXPECT_EQ(TQelFont(missing, *TTextEncoding::FromCodePage(949)).Glyph(0xB0A1), box);
}

}  // namespace
