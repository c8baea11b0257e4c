// Fuzzes text drawing: any bytes (broken Shift-JIS, lone lead bytes, "$"
// codes) at any position draw inside the sheet and never fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "graphics/GR_System.h"
#include "graphics/VesperSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TQelSystemGraphic graphic;
  static TVesperSheet sheet;
  if (sheet.Width() == 0) sheet.SetSize(64, 32);
  if (size < 3) return 0;
  const int x = static_cast<int8_t>(data[0]);
  const int y = static_cast<int8_t>(data[1]);
  const int color = static_cast<int8_t>(data[2]);
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  graphic.DrawText(sheet, x, y, color, text);
  (void)TQelSystemGraphic::TextWidth(text);
  return 0;
}
