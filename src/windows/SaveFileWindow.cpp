/*
 * Sets up and paints one save slot. SetupSlot copies what it needs from the save header into
 * fields and cuts the members' faces into their own sheets, so Refresh, which writes the texts,
 * and Draw, which lays the faces over the window, work without the header. SavedAt doubles as the
 * sign of a save: at 0 or less both leave out the leader and the faces. Hide resets it and empties
 * the sheets.
 */
#include "windows/SaveFileWindow.h"

#include <cstdio>

#include "database/DataBaseAccess.h"
#include "database/Vocabulary.h"
#include "files/SaveHeader.h"
#include "graphics/VesperBoard.h"
#include "shell/ResourceFinder.h"

namespace {

// The static string gives the returned reference something lasting to refer to when there is no
// database.
const std::string& Term(int32_t chunk) {
  static const std::string empty;
  return HasDataBase() ? QelVocabulary().Term(chunk) : empty;
}

std::string Formatted(const char* format, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Cuts face cell `index` of a "FaceSet" picture; an empty sheet when the
// cell starts outside the picture.
void LoadFaceCell(TVesperSheet& face, const std::string& name, int32_t index) {
  face.SetSize(0, 0);
  if (name.empty() || index < 0) return;
  TVesperSheet picture;
  picture.AutoSize = true;
  picture.LoadFromFile(FindResourceFile(name, "FaceSet", PictureExtensions), false);
  constexpr int32_t size = TQelSaveFileWindow::kFaceSize;
  // Four cells make a row: index 5 starts at x = 48, y = 48. Widening before the multiplication
  // keeps a huge index from overflowing.
  const int64_t x = static_cast<int64_t>(index % 4) * size;
  const int64_t y = static_cast<int64_t>(index / 4) * size;
  if (x >= picture.Width() || y >= picture.Height()) return;
  face.Transparent = true;
  face.SetSize(size, size);
  face.Clear();
  face.Palette = picture.Palette;
  face.Draw(0, 0, picture, TVesperRect::Sized(static_cast<int>(x), static_cast<int>(y), size, size));
  face.UpdateColors();
}

// The faces start at 104, 156, 208 and 260; the last ends at 308, inside the width of 320.
constexpr int32_t kFaceLeft = 104;
constexpr int32_t kFaceStride = 52;

}  // namespace

void TQelSaveFileWindow::SetupSlot(int32_t slot, bool saveMode, const TQelgSaveHeader& header) {
  Slot = slot;
  SavedAt = header.SavedAt;
  Greyed = !saveMode && !header.HoldsSave();
  Label = Term(kSlotTerm) + "\x01" + Formatted("%2d", slot);
  LeaderName = header.LeaderName;
  LeaderLevel = header.LeaderLevel;
  LeaderHp = header.LeaderHp;
  for (int member = 0; member < 4; ++member) {
    if (header.HoldsSave()) {
      LoadFaceCell(Faces[static_cast<size_t>(member)], header.MemberFaceName(member), header.MemberFaceIndex(member));
    } else {
      // A window set up again for another slot may still hold the earlier faces, so an empty slot
      // has to drop them.
      Faces[static_cast<size_t>(member)].SetSize(0, 0);
    }
  }
  Setup(0, 0, kWidth, kHeight, false);
  ItemCount = 1;
  // Six pixels for each byte of the label: 10 bytes make 60.
  ItemWidth = static_cast<int32_t>(Label.size()) * 6;
  Refresh();
}

void TQelSaveFileWindow::Refresh() {
  TQelWindow::Refresh();
  if (!HasImage()) return;
  DrawText(8, 8, true, Greyed ? 3 : 0, Label);
  if (SavedAt <= 0) return;
  DrawText(8, 24, true, 0, LeaderName);
  DrawText(8, 40, true, 1, Term(kLevelTerm));
  DrawText(20, 40, true, 0, Formatted("%2d", LeaderLevel));
  DrawText(50, 40, true, 1, Term(kHpTerm));
  DrawText(62, 40, true, 0, Formatted("%3d", LeaderHp));
}

void TQelSaveFileWindow::Hide() {
  for (TVesperSheet& face : Faces) face.SetSize(0, 0);
  SavedAt = 0;
  TQelWindow::Hide();
}

void TQelSaveFileWindow::Draw(TVesperBoard& board) {
  TQelWindow::Draw(board);
  if (!HasImage() || SavedAt <= 0) return;
  for (int member = 0; member < 4; ++member) {
    TVesperSheet& face = Faces[static_cast<size_t>(member)];
    if (face.Width() > 0) board.Draw(X + kFaceLeft + member * kFaceStride, Y + 8, face, face.GetBounds());
  }
}
