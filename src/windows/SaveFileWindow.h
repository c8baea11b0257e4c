// One save slot on the save/load screen: the slot label, and for a slot that
// holds a save the leader's name, level and hit points and the faces of up
// to four members.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "windows/QelWindow.h"

class TQelgSaveHeader;

class TQelSaveFileWindow : public TQelWindow {
 public:
  static constexpr int32_t kWidth = 320;
  static constexpr int32_t kHeight = 64;
  static constexpr int32_t kFaceSize = 48;
  static constexpr int32_t kSlotTerm = 148;
  static constexpr int32_t kLevelTerm = 128;
  static constexpr int32_t kHpTerm = 129;

  // Lays the window out for a slot (one item, the label, which the cursor
  // box frames); greyed when the slot is empty and the screen loads. Faces
  // come from the "FaceSet" pictures, read here and never while drawing.
  void SetupSlot(int32_t slot, bool saveMode, const TQelgSaveHeader& header);
  void Refresh() override;
  void Hide() override;
  void Draw(TVesperBoard& board) override;

  int32_t Slot = 0;
  double SavedAt = 0;
  bool Greyed = false;

 private:
  std::string Label;
  std::string LeaderName;
  int32_t LeaderLevel = 0;
  int32_t LeaderHp = 0;
  std::array<TVesperSheet, 4> Faces;
};
