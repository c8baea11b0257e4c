/*
 * Runs the slot list from Update: the first call after a reset reads the slot headers, picks the
 * starting slot and fades in, and later calls slide the list or take input. Save and Load act on
 * the slot under Cursor and, when they succeed, call Leave before selecting the next scene.
 * TopSlot and ScrollOffset together place the windows, whose positions Draw recomputes each time.
 * A caller sets the mode through SetUp or SetUpFromTitle first, since Enter reads it and Reset
 * leaves it alone.
 */
#include "scenes/SaveFileScene.h"

#include <algorithm>

#include "audio/AudioHarmony.h"
#include "database/DataBaseAccess.h"
#include "database/Vocabulary.h"
#include "files/FilesAccess.h"
#include "files/SaveData.h"
#include "graphics/GR_System.h"
#include "graphics/VesperDraw.h"
#include "input/MultiInput.h"
#include "platform/Errors.h"
#include "shell/SceneNumbers.h"
#include "shell/Singletons.h"
#include "world/CharacterWorld.h"
#include "world/QelgSystem.h"

namespace {

constexpr int kSlotHeight = TQelSaveFileWindow::kHeight;
constexpr int kFirstSlotTop = 40;
constexpr int kScrollStep = 8;
constexpr int kFadeStep = 20;

void PlaySystemSound(TSystemSoundSlot slot) {
  if (HasQelgSystem()) QelgSystem().PlaySound(QelgSystem().SystemSound(slot));
}

// False when a reset or the end of the program cut the wait short.
bool WaitFrames(int frames) {
  for (int i = 0; i < frames; ++i)
    if (!SceneHost().WaitFrame()) return false;
  return true;
}

void BlankScreen() {
  TVesperDraw& display = VesperDraw();
  display.Board().Clear();
  display.Present();
}

// The message of a failed save or load on one line, the system's reason
// ("(No space left on device)" after the line break) first: a long path
// would push it off the screen.
std::string OneLine(const std::string& text) {
  // For example, "Cannot write A\r(Disk full)" becomes "(Disk full) Cannot write A"; text without
  // a carriage return keeps its order and only has its newlines turned into spaces.
  const size_t lineBreak = text.find('\r');
  std::string line = text.substr(0, lineBreak);
  if (lineBreak != std::string::npos) {
    std::string reason = text.substr(lineBreak + 1);
    std::replace(reason.begin(), reason.end(), '\r', ' ');
    line = reason + " " + line;
  }
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

}  // namespace

void TQelSaveFileScene::SetUp(bool saveMode, bool returnToMenu) {
  SaveMode = saveMode;
  ReturnToMenu = returnToMenu;
  ReturnToTitle = false;
}

void TQelSaveFileScene::SetUpFromTitle() {
  SetUp(false, false);
  // Must follow SetUp, which clears this flag for every other caller.
  ReturnToTitle = true;
}

void TQelSaveFileScene::Reset() {
  TQelScene::Reset();
  Entered = false;
  HelpWindow.Hide();
  for (TQelSaveFileWindow& window : SlotWindows) window.Hide();
  BlinkCounter = 0;
  ScrollOffset = 0;
}

int TQelSaveFileScene::ReturnScene() const {
  // The title wins over the other flags. The menu is reached only from saving; cancelling a load
  // otherwise goes to the map, even with ReturnToMenu set.
  if (ReturnToTitle) return snTitle;
  return SaveMode && ReturnToMenu ? snMenu : snField;
}

void TQelSaveFileScene::Enter() {
  BlankScreen();
  Entered = true;
  const std::string& help =
      HasDataBase() ? QelVocabulary().Term(SaveMode ? kSaveHelpTerm : kLoadHelpTerm) : std::string();
  HelpWindow.Setup(0, 0, 320, 32, false);
  HelpWindow.Text.clear();
  HelpWindow.SetText(help);
  // The fifteen headers are the only reads of the screen besides the save.
  TQelgSaveData& data = QelgSaveData();
  TQelgSaveHeader header;
  int newest = 1;
  double newestAt = 0;
  for (int slot = 1; slot <= kSlots; ++slot) {
    data.ReadHeader(slot, header);
    SlotWindow(slot).SetupSlot(slot, SaveMode, header);
    // Strictly later wins, so equal times keep the lower slot, and with no time above zero the
    // cursor starts at slot 1.
    if (header.SavedAt > newestAt) {
      newestAt = header.SavedAt;
      newest = slot;
    }
  }
  // The last slot saved to comes from a save file: keep it on the list.
  Cursor = SaveMode ? std::clamp<int>(QelgSystem().LastSaveSlot, 1, kSlots) : newest;
  // Puts the cursor's slot at the bottom of the three where possible: slot 5 gives top 3, slot 1
  // gives 1, slot 15 gives 13.
  TopSlot = std::clamp(Cursor - 2, 1, kSlots - kVisibleSlots + 1);
  SlotWindow(Cursor).SetInput(true);
  BlinkCounter = 0;
  ScrollOffset = 0;
  FadeIn(kFadeStep);
}

void TQelSaveFileScene::Leave() {
  FadeOut(kFadeStep);
  BlankScreen();
  Entered = false;
  HelpWindow.Hide();
  for (TQelSaveFileWindow& window : SlotWindows) window.Hide();
  BlinkCounter = 0;
  ScrollOffset = 0;
}

void TQelSaveFileScene::MoveCursor(int slot) {
  PlaySystemSound(TSystemSoundSlot::Cursor);
  SlotWindow(Cursor).SetActive(false);
  Cursor = slot;
  SlotWindow(Cursor).SetInput(true);
  // From top 1, moving to slot 4 makes top 2. The offset starts one slot height off, so the
  // windows are first drawn where they were and then slide; moving up mirrors this.
  if (Cursor - kVisibleSlots >= TopSlot) {
    ++TopSlot;
    ScrollOffset = -kSlotHeight;
  } else if (Cursor < TopSlot) {
    --TopSlot;
    ScrollOffset = kSlotHeight;
  }
}

void TQelSaveFileScene::Save() {
  PlaySystemSound(TSystemSoundSlot::Decision);
  TQelgSystem& system = QelgSystem();
  const int32_t lastSlot = system.LastSaveSlot;
  const int32_t count = system.SaveCount;
  // Both values change before SaveGame runs, and the catch below puts them back, so a failed
  // attempt is not counted.
  system.LastSaveSlot = Cursor;
  system.SaveCount += 1;
  try {
    QelgSaveData().SaveGame(Cursor);
  } catch (const EKestrelError& e) {
    // The old file is still whole; the player may choose another slot.
    system.LastSaveSlot = lastSlot;
    system.SaveCount = count;
    PlaySystemSound(TSystemSoundSlot::Buzzer);
    HelpWindow.SetText(OneLine(e.what()));
    return;
  }
  Leave();
  system.SceneNumber = static_cast<uint8_t>(ReturnScene());
}

void TQelSaveFileScene::Load() {
  // The slot is read before anything changes, so a slot that vanished or
  // holds a damaged file leaves the screen and the running game as they were.
  bool loaded = false;
  try {
    loaded = QelgSaveData().LoadGame(Cursor);
  } catch (const EKestrelError& e) {
    HelpWindow.SetText(OneLine(e.what()));
  }
  if (!loaded) {
    PlaySystemSound(TSystemSoundSlot::Buzzer);
    return;
  }
  PlaySystemSound(TSystemSoundSlot::Decision);
  // The music still playing is the screen's, not the loaded game's.
  MusicFadeOut(800);
  Leave();
  TQelgSystem& system = QelgSystem();
  system.SceneNumber = snField;
  // Each wait can be cut short, and the rest is then skipped. The 48 frames give the music time to
  // fade before it is stopped.
  if (Leaving() || !WaitFrames(48)) return;
  system.StopMusic();
  if (!WaitFrames(16)) return;
  TQelMusic music = system.CurrentMusic;
  // Cleared on a local copy, so the loaded game's track starts without a fade-in.
  music.FadeIn = 0;
  system.PlayMusic(music, true);
  CharacterWorld().RefreshEventPages();
  if (Field != nullptr) Field->FadeIn(3);
}

void TQelSaveFileScene::Update() {
  if (!Entered) Enter();
  if (Leaving()) return;
  HelpWindow.Update();
  for (TQelSaveFileWindow& window : SlotWindows) window.Update();
  ++BlinkCounter;
  if (ScrollOffset > 0) ScrollOffset = std::max(ScrollOffset - kScrollStep, 0);
  if (ScrollOffset < 0) ScrollOffset = std::min(ScrollOffset + kScrollStep, 0);
  // Keys are ignored while the list slides, so a second move cannot start from a half-finished
  // offset.
  if (ScrollOffset != 0) return;
  const TMultiInput& input = MultiInput();
  if (input.IsRepeated(btDown) && Cursor < kSlots) {
    MoveCursor(Cursor + 1);
  } else if (input.IsRepeated(btUp) && Cursor > 1) {
    MoveCursor(Cursor - 1);
  }
  if (input.IsTriggered(btDecision)) {
    if (SaveMode) {
      Save();
    } else if (SlotWindow(Cursor).SavedAt > 0) {
      Load();
    } else {
      PlaySystemSound(TSystemSoundSlot::Buzzer);
    }
  } else if (input.IsTriggered(btCancel)) {
    PlaySystemSound(TSystemSoundSlot::Cancel);
    Leave();
    QelgSystem().SceneNumber = static_cast<uint8_t>(ReturnScene());
  }
}

void TQelSaveFileScene::Draw() {
  TVesperBoard& board = VesperDraw().Board();
  board.Clear();
  if (!Entered) return;
  for (int slot = 1; slot <= kSlots; ++slot) {
    TQelSaveFileWindow& window = SlotWindow(slot);
    window.Y = (slot - TopSlot) * kSlotHeight + kFirstSlotTop - ScrollOffset;
    if (window.Y > -kSlotHeight && window.Y < kScreenHeight) window.Draw(board);
  }
  HelpWindow.Draw(board);
  TQelSystemGraphic& skin = HelpWindow.SystemGraphic();
  const TVesperPaletteEntry background = skin.BackgroundColor();
  // These bands are painted after the slots and cover windows sliding past the top and bottom
  // edges of the list; the arrows go on top.
  board.FillRect(TVesperRect::Sized(0, 32, 320, 8), background.Red, background.Green, background.Blue);
  board.FillRect(TVesperRect::Sized(0, 232, 320, 8), background.Red, background.Green, background.Blue);
  // Arrows show for 20 frames and hide for 20; the down arrow is gone at top slot 13, when slot 15
  // is visible.
  if ((BlinkCounter / 20) % 2 == 0) {
    if (TopSlot > 1) skin.DrawUpArrow(board, 152, 32);
    if (TopSlot < kSlots - kVisibleSlots + 1) skin.DrawDownArrow(board, 152, 232);
  }
}
