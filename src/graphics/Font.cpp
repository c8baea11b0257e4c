#include "graphics/Font.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

#include "graphics/FontBuiltin.h"
#include "shell/ShiftJis.h"

namespace {

constexpr const char* kBitmapFolder = "/usr/share/fonts/X11/misc/";
constexpr const char* kOutlineFolder = "/usr/share/fonts/opentype/";

// Glyph slots: 256 single bytes, then 256 trail bytes for each of the 60
// lead bytes (0x81 to 0x9F, 0xE0 to 0xFC).
constexpr size_t kLeadCount = 60;
constexpr size_t kSlotCount = 256 + kLeadCount * 256;

// The slot of a code, or kSlotCount when the code cannot be a character.
size_t SlotOf(unsigned int code) {
  if (code < 256) return code;
  const unsigned int lead = code >> 8, trail = code & 0xFF;
  if (lead > 0xFF || !IsShiftJisLeadByte(static_cast<unsigned char>(lead))) return kSlotCount;
  const size_t leadIndex = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  return 256 + leadIndex * 256 + trail;
}

// The first code point of UTF-8 text (one converted character).
char32_t FirstCodePoint(const std::string& utf8) {
  if (utf8.empty()) return 0xFFFD;
  const auto cont = [&](size_t i) -> char32_t {
    return i < utf8.size() ? static_cast<unsigned char>(utf8[i]) & 0x3Fu : 0u;
  };
  const char32_t c = static_cast<unsigned char>(utf8[0]);
  if (c < 0x80) return c;
  if (c < 0xE0) return ((c & 0x1Fu) << 6) | cont(1);
  if (c < 0xF0) return ((c & 0x0Fu) << 12) | (cont(1) << 6) | cont(2);
  return ((c & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
}

std::atomic<bool> BuiltinNoticeGiven{false};

}  // namespace

TFontFiles TFontFiles::Gothic() {
  const std::string misc = kBitmapFolder;
  return {misc + "shnm6x12a.pcf.gz", misc + "shnm6x12r.pcf.gz", misc + "shnmk12.pcf.gz",
          std::string(kOutlineFolder) + "ipafont-gothic/ipag.ttf"};
}

TFontFiles TFontFiles::Mincho() {
  const std::string misc = kBitmapFolder;
  return {misc + "shnm6x12a.pcf.gz", misc + "shnm6x12r.pcf.gz", misc + "shnmk12min.pcf.gz",
          std::string(kOutlineFolder) + "ipafont-mincho/ipam.ttf"};
}

unsigned int ShiftJisToJis(unsigned int code) {
  unsigned int lead = code >> 8, trail = code & 0xFF;
  if (lead > 0xFF || !IsShiftJisLeadByte(static_cast<unsigned char>(lead))) return 0;
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
  unsigned int row = (lead <= 0x9F ? lead - 0x71 : lead - 0xB1) * 2 + 1;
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

TQelFont::TQelFont(TFontFiles files)
    : FFiles(std::move(files)), FGlyphs(kSlotCount), FReady(kSlotCount, 0) {}

void TQelFont::OpenFaces() {
  FOpened = true;
  const auto open = [](TFontFace& face, const std::string& path, TFontFace::ECodes codes) {
    if (!path.empty()) face.Open(path, codes);
  };
  open(FSingle, FFiles.SingleByte, TFontFace::ECodes::Native);
  open(FKatakana, FFiles.Katakana, TFontFace::ECodes::Native);
  open(FDouble, FFiles.DoubleByte, TFontFace::ECodes::Native);
  open(FOutline, FFiles.Outline, TFontFace::ECodes::Unicode);
  FBuiltin = !FSingle.IsOpen() && !FKatakana.IsOpen() && !FDouble.IsOpen() && !FOutline.IsOpen();
  if (FBuiltin && !BuiltinNoticeGiven.exchange(true))
    std::fprintf(stderr, "kestrel: no font file found; text is drawn with the built-in face\n");
}

bool TQelFont::UsesBuiltinFace() {
  if (!FOpened) OpenFaces();
  return FBuiltin;
}

const TFontGlyph& TQelFont::Glyph(unsigned int code) {
  const size_t slot = SlotOf(code);
  if (slot >= kSlotCount) return FEmpty;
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

void TQelFont::RasteriseSingle(unsigned char c, TFontGlyph& glyph) {
  if (c >= 0x21 && c <= 0x7E) {
    if (FSingle.Render(c, glyph) || FOutline.Render(c, glyph)) return;
    DrawBuiltinGlyph(c, glyph);
  } else if (c >= 0xA1 && c <= 0xDF) {
    // Half-width katakana: JIS X 0201 codes are the Shift-JIS bytes.
    if (!FKatakana.Render(c, glyph)) FOutline.Render(0xFF61 + (c - 0xA1), glyph);
  }
  // Spaces, control bytes and unassigned bytes draw nothing.
}

void TQelFont::RasteriseDouble(unsigned int code, TFontGlyph& glyph) {
  const unsigned int jis = ShiftJisToJis(code);
  if (jis == 0) return;  // not a character: blank
  if (FDouble.Render(jis, glyph)) return;
  const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  const char32_t unicode = FirstCodePoint(ShiftJisToUtf8(std::string_view(bytes, 2)));
  if (unicode == 0xFFFD || unicode == 0x3000) return;
  if (FOutline.Render(unicode, glyph)) return;
  if (!FBuiltin) return;
  // Built-in face: full-width ASCII shows as its half-width form, centred.
  if (unicode >= 0xFF01 && unicode <= 0xFF5E &&
      DrawBuiltinGlyph(static_cast<unsigned char>(unicode - 0xFF01 + 0x21), glyph, 3))
    return;
  DrawBuiltinBox(glyph);
}
