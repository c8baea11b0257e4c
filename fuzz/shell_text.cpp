// Game-file text through the shell's parsers: the ini file, the conversions
// of every code page, the character iterator and the code-page detection
// must take any bytes without crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/IniFile.h"
#include "shell/EncodingDetection.h"
#include "shell/ShiftJis.h"
#include "shell/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TIniFile ini = TIniFile::FromText(text);
  (void)ini.ReadString("Kestrel", "GameTitle", "Untitled");
  (void)ini.ReadInteger("Kestrel", "FullPackageFlag", 0);
  const std::string utf8 = ShiftJisToUtf8(text);
  if (!IsValidUtf8(utf8)) __builtin_trap();
  (void)Utf8ToShiftJis(text);
  (void)DisplayText(text);
  for (const TTextEncoding& encoding : TTextEncoding::All()) {
    if (!IsValidUtf8(encoding.ToUtf8(text))) __builtin_trap();
    (void)encoding.FromUtf8(text);
    for (size_t i = 0; i < text.size();) {
      const TTextChar ch = encoding.CharAt(text, i);
      if (ch.Length == 0 || i + ch.Length > text.size()) __builtin_trap();
      (void)encoding.CodePoint(ch.Code);
      i += ch.Length;
    }
  }
  (void)DetectEncoding({std::string_view(text)});
  return 0;
}
