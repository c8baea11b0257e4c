// Game-file text through the shell's parsers: the ini file and the
// Shift-JIS conversions must take any bytes without crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/IniFile.h"
#include "shell/ShiftJis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TIniFile ini = TIniFile::FromText(text);
  (void)ini.ReadString("Kestrel", "GameTitle", "Untitled");
  (void)ini.ReadInteger("Kestrel", "FullPackageFlag", 0);
  const std::string utf8 = ShiftJisToUtf8(text);
  if (!IsValidUtf8(utf8)) __builtin_trap();
  (void)Utf8ToShiftJis(text);
  (void)DisplayText(text);
  return 0;
}
