// The code page the game's text is written in. Text stays bytes in that code
// page wherever it is stored; everything that steps through text goes
// through the one character iterator here (CharAt), and everything that
// shows text to the host converts it through ToUtf8.
//
// Single-byte code pages (874, 1250 to 1258): every byte is a character.
// Double-byte code pages: a lead byte and the byte after it form one
// character, as Windows steps through text; a lead byte that ends the text
// stands alone.
//   932 Shift-JIS  lead 81-9F, E0-FC   trail 40-7E, 80-FC
//   936 GBK        lead 81-FE          trail 40-7E, 80-FE
//   949 UHC        lead 81-FE          trail 41-5A, 61-7A, 81-FE
//   950 Big5       lead 81-FE          trail 40-7E, A1-FE
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One character of game text.
struct TTextChar {
  uint32_t Code = 0;   // the byte, or lead byte x 256 + trail byte
  size_t Length = 0;   // bytes: 1 or 2 (0 past the end)
  bool Valid = true;   // false for a lead byte without a trail byte of its range
};

class TTextEncoding {
 public:
  // Shift-JIS.
  TTextEncoding() = default;

  static std::optional<TTextEncoding> FromCodePage(int codePage);
  // A code page number ("1252"), or a name: "CP1252", "windows-1252",
  // "Shift_JIS", "GBK", "Big5", "UHC", "EUC-KR" and the like (any case).
  static std::optional<TTextEncoding> FromName(std::string_view name);
  // Every supported code page, Shift-JIS first.
  static std::vector<TTextEncoding> All();

  int CodePage() const;
  // The iconv name, e.g. "CP1252".
  std::string Name() const;
  // What the code page is for, e.g. "Western European".
  std::string Description() const;
  bool IsDoubleByte() const;
  bool IsLeadByte(unsigned char c) const;
  bool IsTrailByte(unsigned char c) const;

  // The character that starts at byte i (Length 0 when i is past the end).
  TTextChar CharAt(std::string_view text, size_t i) const;
  size_t CharLength(std::string_view text, size_t i) const { return CharAt(text, i).Length; }

  // The Unicode code point of a character code, U+FFFD when the code is not
  // a character of the code page. Tables are built on first use.
  char32_t CodePoint(uint32_t code) const;

  // To UTF-8; bytes that form no character become U+FFFD.
  std::string ToUtf8(std::string_view bytes) const;
  // From UTF-8; characters without a form in the code page become '?'.
  std::string FromUtf8(std::string_view utf8) const;

  bool operator==(const TTextEncoding&) const = default;

 private:
  explicit TTextEncoding(size_t index) : FIndex(index) {}
  size_t FIndex = 0;
};

// The game's encoding for this run (Shift-JIS until start-up sets it).
const TTextEncoding& GameEncoding();
void SetGameEncoding(const TTextEncoding& encoding);

// Sets the game encoding for a scope and restores the previous one.
class TScopedGameEncoding {
 public:
  explicit TScopedGameEncoding(const TTextEncoding& encoding) : FPrevious(GameEncoding()) {
    SetGameEncoding(encoding);
  }
  ~TScopedGameEncoding() { SetGameEncoding(FPrevious); }
  TScopedGameEncoding(const TScopedGameEncoding&) = delete;
  TScopedGameEncoding& operator=(const TScopedGameEncoding&) = delete;

 private:
  TTextEncoding FPrevious;
};
