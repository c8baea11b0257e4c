// A vertical list of commands, each drawn in normal colour or greyed when it
// cannot be chosen now; the cursor wraps around.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows/QelWindow.h"

class TQelCommandWindow : public TQelWindow {
 public:
  // Replaces the commands; every command starts enabled.
  void SetCommands(std::vector<std::string> commands);
  void SetEnabled(int32_t index, bool enabled);
  bool IsEnabled(int32_t index) const;
  // The width that fits the longest command with the window's margins.
  int32_t FittingWidth() const;
  // Opens the list at (x, y), as tall as its commands, with the input focus.
  void OpenAt(int32_t x, int32_t y, int32_t width);
  void DrawItem(int32_t x, int32_t y, int32_t index) override;

 private:
  std::vector<std::string> Commands;
  std::vector<bool> Enabled;
};
