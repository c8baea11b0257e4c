// Saving and loading: the fifteen slots, three visible at a time, scrolled
// by the cursor; the decision saves to or loads from the chosen slot.
#pragma once

#include <array>
#include <cstdint>

#include "shell/QelScene.h"
#include "windows/GameWindows.h"
#include "windows/SaveFileWindow.h"

class TQelSaveFileScene : public TQelScene {
 public:
  static constexpr int kSlots = 15;
  static constexpr int kVisibleSlots = 3;
  static constexpr int kSaveHelpTerm = 146;
  static constexpr int kLoadHelpTerm = 147;

  void Reset() override;
  void Draw() override;
  // Advances the scene by one frame.
  void Update();

  // What the caller sets before selecting the scene: saving or loading, and
  // whether saving and cancelling return to the menu.
  void SetUp(bool saveMode, bool returnToMenu);
  // Loading from the title screen: a cancel returns to the title.
  void SetUpFromTitle();
  // The field scene that fades in after a load.
  void AttachField(TQelScene* field) { Field = field; }

  bool Entered = false;
  TQelHelpWindow HelpWindow;
  std::array<TQelSaveFileWindow, kSlots> SlotWindows;
  bool SaveMode = false;
  bool ReturnToMenu = false;
  bool ReturnToTitle = false;
  int TopSlot = 1;
  int Cursor = 1;
  int BlinkCounter = 0;
  int ScrollOffset = 0;

 private:
  void Enter();
  void Leave();
  void MoveCursor(int slot);
  TQelSaveFileWindow& SlotWindow(int slot) { return SlotWindows[static_cast<size_t>(slot - 1)]; }
  void Save();
  void Load();
  // The scene a cancel or a finished save goes to.
  int ReturnScene() const;

  TQelScene* Field = nullptr;
};
