/*
 * Holds a list of command texts with a parallel list of enabled flags, and draws one text per row.
 * SetCommands comes before OpenAt, which takes the height and item count from the list.
 */
#include "windows/CommandWindow.h"

#include <algorithm>

void TQelCommandWindow::SetCommands(std::vector<std::string> commands) {
  Commands = std::move(commands);
  Enabled.assign(Commands.size(), true);
}

void TQelCommandWindow::SetEnabled(int32_t index, bool enabled) {
  if (index < 0 || index >= static_cast<int32_t>(Enabled.size())) return;
  Enabled[static_cast<size_t>(index)] = enabled;
  if (HasImage()) Refresh();
}

bool TQelCommandWindow::IsEnabled(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(Enabled.size()) && Enabled[static_cast<size_t>(index)];
}

int32_t TQelCommandWindow::FittingWidth() const {
  size_t longest = 0;
  for (const std::string& command : Commands) longest = std::max(longest, command.size());
  // Six pixels per byte plus margins: a longest command of 8 bytes gives 48 + 16 + 8 = 72.
  return static_cast<int32_t>(longest) * 6 + 16 + 8;
}

void TQelCommandWindow::OpenAt(int32_t x, int32_t y, int32_t width) {
  const auto count = static_cast<int32_t>(Commands.size());
  // Rows are 16 pixels high, with 16 more for the frame: four commands give 80.
  Setup(x, y, width, count * 16 + 16, false);
  ItemCount = count;
  Refresh();
  SetInput(true);
}

void TQelCommandWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Commands.size())) return;
  DrawText(x, y, false, IsEnabled(index) ? 0 : 3, Commands[static_cast<size_t>(index)]);
}
