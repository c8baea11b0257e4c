/*
 * Turns the character codes of one encoding into 12 x 12 ink masks and keeps them. The constructor
 * lays out the slots, and Glyph finds the slot of a code and fills it on first use. Rasterising
 * tries the faces in order of preference; a face that is closed or lacks the character returns
 * false, and the next one is tried. OpenFaces has to run before that, because it also settles
 * FBuiltin, on which the last fallback depends.
 */
#include "graphics/Font.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

#include "graphics/FontBuiltin.h"

namespace {

constexpr const char* kBitmapFolder = "/usr/share/fonts/X11/misc/";
constexpr const char* kBitmap75Folder = "/usr/share/fonts/X11/75dpi/";
constexpr const char* kOutlineFolder = "/usr/share/fonts/opentype/";

// Control codes, spaces and the replacement character U+FFFD count as blank, so they never reach a
// fallback that would draw a box for them.
bool IsBlank(char32_t unicode) { return unicode == 0xFFFD || unicode == 0x3000 || unicode <= 0x20 || (unicode >= 0x7F && unicode <= 0xA0); }

// Shared by all fonts, so the notice is printed once per process however many fonts lack files.
std::atomic<bool> BuiltinNoticeGiven{false};

}  // namespace

TFontFiles TFontFiles::Gothic() {
  const std::string misc = kBitmapFolder;
  return {misc + "shnm6x12a.pcf.gz", misc + "shnm6x12r.pcf.gz", misc + "shnmk12.pcf.gz",
          std::string(kOutlineFolder) + "ipafont-gothic/ipag.ttf", misc + "6x12.pcf.gz",
          std::string(kBitmap75Folder) + "gulim12.pcf.gz", misc + "wenquanyi_9pt.pcf"};
}

TFontFiles TFontFiles::Mincho() {
  const std::string misc = kBitmapFolder;
  return {misc + "shnm6x12a.pcf.gz", misc + "shnm6x12r.pcf.gz", misc + "shnmk12min.pcf.gz",
          std::string(kOutlineFolder) + "ipafont-mincho/ipam.ttf", misc + "6x12.pcf.gz",
          std::string(kBitmap75Folder) + "batang12.pcf.gz", misc + "wenquanyi_9pt.pcf"};
}

// Each lead byte covers two JIS rows, and the trail byte tells which. For 0x82A0 the row starts as
// (0x82 - 0x71) * 2 + 1 = 0x23; the trail drops to 0x9F, which selects the second row, so the
// result is row 0x24, cell 0x22: 0x2422.
unsigned int ShiftJisToJis(unsigned int code) {
  unsigned int lead = code >> 8, trail = code & 0xFF;
  if (lead > 0xFF || !TTextEncoding().IsLeadByte(static_cast<unsigned char>(lead))) return 0;
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
  unsigned int row = (lead <= 0x9F ? lead - 0x71 : lead - 0xB1) * 2 + 1;
  // 0x7F is not a trail byte, so the values above it move down by one to close the gap.
  if (trail > 0x7F) --trail;
  unsigned int cell;
  if (trail >= 0x9E) {
    ++row;
    cell = trail - 0x7D;
  } else {
    cell = trail - 0x1F;
  }
  return (row << 8) | cell;
}

// Clears the high bit of both bytes, so 0xB0A1 becomes 0x3021. Characters with a byte below 0xA1
// give 0, and the caller then goes on to the Unicode faces.
unsigned int UhcToKsc(unsigned int code) {
  const unsigned int lead = code >> 8, trail = code & 0xFF;
  if (lead < 0xA1 || lead > 0xFE || trail < 0xA1 || trail > 0xFE) return 0;
  return ((lead - 0x80) << 8) | (trail - 0x80);
}

TQelFont::TQelFont(TFontFiles files, TTextEncoding encoding)
    : FFiles(std::move(files)), FEncoding(encoding), FLeadIndex(256, -1) {
  size_t leads = 0;
  for (unsigned int c = 0; c < 256; ++c)
    if (FEncoding.IsLeadByte(static_cast<unsigned char>(c))) FLeadIndex[c] = static_cast<int16_t>(leads++);
  // Slots: 256 single bytes, then 256 trail bytes for each lead byte.
  FGlyphs.resize(256 + leads * 256);
  FReady.assign(FGlyphs.size(), 0);
}

// Returns the slot count for a code that has no slot, which Glyph answers with the empty glyph.
// Trail 0x40 of the first lead byte is slot 256 + 0 * 256 + 64 = 320.
size_t TQelFont::SlotOf(unsigned int code) const {
  if (code < 256) return code;
  const unsigned int lead = code >> 8;
  if (lead > 0xFF || FLeadIndex[lead] < 0) return FGlyphs.size();
  return 256 + static_cast<size_t>(FLeadIndex[lead]) * 256 + (code & 0xFF);
}

void TQelFont::OpenFaces() {
  // Set before any file is tried, so a failed search is not repeated for each glyph.
  FOpened = true;
  const auto open = [](TFontFace& face, const std::string& path, TFontFace::ECodes codes) {
    if (!path.empty()) face.Open(path, codes);
    return face.IsOpen();
  };
  // Only the faces the encoding draws with are opened.
  const int page = FEncoding.CodePage();
  // The results are joined with |= and not ||, because every open call must run even after one has
  // succeeded.
  bool any = open(FSingle, FFiles.SingleByte, TFontFace::ECodes::Native);
  any |= open(FOutline, FFiles.Outline, TFontFace::ECodes::Unicode);
  if (page == 932) {
    any |= open(FKatakana, FFiles.Katakana, TFontFace::ECodes::Native);
    any |= open(FDouble, FFiles.DoubleByte, TFontFace::ECodes::Native);
  } else {
    any |= open(FWestern, FFiles.Western, TFontFace::ECodes::Unicode);
    if (page == 949) any |= open(FHangul, FFiles.Hangul, TFontFace::ECodes::Native);
    if (FEncoding.IsDoubleByte()) any |= open(FHanzi, FFiles.Hanzi, TFontFace::ECodes::Unicode);
  }
  // One opened file is enough to turn the built-in fallback for double-byte characters off.
  FBuiltin = !any;
  if (FBuiltin && !BuiltinNoticeGiven.exchange(true))
    std::fprintf(stderr, "kestrel: no font file found; text is drawn with the built-in face\n");
}

bool TQelFont::UsesBuiltinFace() {
  if (!FOpened) OpenFaces();
  return FBuiltin;
}

// FGlyphs is never resized after construction, so a returned reference stays valid as long as the
// font. A character that no face could draw is marked ready too and stays blank without another
// search.
const TFontGlyph& TQelFont::Glyph(unsigned int code) {
  const size_t slot = SlotOf(code);
  if (slot >= FGlyphs.size()) return FEmpty;
  if (!FReady[slot]) {
    if (!FOpened) OpenFaces();
    Rasterise(code, FGlyphs[slot]);
    FReady[slot] = 1;
    ++FRasterised;
  }
  return FGlyphs[slot];
}

void TQelFont::Rasterise(unsigned int code, TFontGlyph& glyph) {
  glyph = TFontGlyph{};
  if (code < 256)
    RasteriseSingle(static_cast<unsigned char>(code), glyph);
  else
    RasteriseDouble(code, glyph);
}

// Code page 932 works from the byte itself; its katakana fall back to Unicode by offset, so 0xB1
// becomes 0xFF61 + 0x10 = 0xFF71. Other code pages convert to Unicode first.
void TQelFont::RasteriseSingle(unsigned char c, TFontGlyph& glyph) {
  if (FEncoding.CodePage() == 932) {
    if (c >= 0x21 && c <= 0x7E) {
      if (FSingle.Render(c, glyph) || FOutline.Render(c, glyph)) return;
      DrawBuiltinGlyph(c, glyph);
    } else if (c >= 0xA1 && c <= 0xDF) {
      // Half-width katakana: JIS X 0201 codes are the Shift-JIS bytes.
      if (!FKatakana.Render(c, glyph)) FOutline.Render(0xFF61 + (c - 0xA1), glyph);
    }
    // Spaces, control bytes and unassigned bytes draw nothing.
    return;
  }
  const char32_t unicode = FEncoding.CodePoint(c);
  if (IsBlank(unicode)) return;
  // Double-byte code pages keep the ASCII of the Japanese faces; the
  // single-byte ones draw every letter, ASCII too, from one face so that
  // accented letters match their neighbours.
  if (c < 0x80 && FEncoding.IsDoubleByte() && FSingle.Render(c, glyph)) return;
  if (FWestern.Render(unicode, glyph)) return;
  if (c < 0x80 && FSingle.Render(c, glyph)) return;
  if (FOutline.Render(unicode, glyph)) return;
  if (c < 0x80) DrawBuiltinGlyph(c, glyph);
}

// The face in the national code comes first, then the Unicode faces. A code that converts to no
// character stays blank.
void TQelFont::RasteriseDouble(unsigned int code, TFontGlyph& glyph) {
  const int page = FEncoding.CodePage();
  const char32_t unicode = FEncoding.CodePoint(code);
  if (page == 932) {
    const unsigned int jis = ShiftJisToJis(code);
    if (jis == 0) return;  // not a character: blank
    if (FDouble.Render(jis, glyph)) return;
  } else if (page == 949) {
    if (unicode == 0xFFFD) return;
    const unsigned int ksc = UhcToKsc(code);
    if (ksc != 0 && FHangul.Render(ksc, glyph)) return;
  }
  // Without this test an ideographic space would show as a hollow box in the built-in face.
  if (IsBlank(unicode)) return;
  if (page != 932 && FHanzi.Render(unicode, glyph)) return;
  RasteriseFallback(unicode, glyph);
}

void TQelFont::RasteriseFallback(char32_t unicode, TFontGlyph& glyph) {
  if (FOutline.Render(unicode, glyph)) return;
  // When some font file is open, a character that no face has stays blank. Otherwise 0xFF21
  // becomes 0x41, drawn 3 columns in, because (12 - 6) / 2 = 3.
  if (!FBuiltin) return;
  // Built-in face: full-width ASCII shows as its half-width form, centred.
  if (unicode >= 0xFF01 && unicode <= 0xFF5E &&
      DrawBuiltinGlyph(static_cast<unsigned char>(unicode - 0xFF01 + 0x21), glyph, 3))
    return;
  DrawBuiltinBox(glyph);
}
