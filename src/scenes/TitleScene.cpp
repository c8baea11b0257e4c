#include "scenes/TitleScene.h"

#include "database/DataBaseAccess.h"
#include "database/QelSystem.h"
#include "database/Vocabulary.h"
#include "files/FilesAccess.h"
#include "files/SaveData.h"
#include "graphics/VesperDraw.h"
#include "input/MultiInput.h"
#include "scenes/SaveFileScene.h"
#include "shell/ResourceFinder.h"
#include "shell/SceneNumbers.h"
#include "shell/Singletons.h"
#include "world/QelgSystem.h"

namespace {

constexpr int kFadeStep = 20;
constexpr int kMenuTop = 148;

void PlaySystemSound(TSystemSoundSlot slot) { QelgSystem().PlaySound(QelgSystem().SystemSound(slot)); }

const std::string& Term(int chunk) {
  static const std::string empty;
  return HasDataBase() ? QelVocabulary().Term(chunk) : empty;
}

bool AnySlotHoldsSave() {
  TQelgSaveData& data = QelgSaveData();
  TQelgSaveHeader header;
  for (int slot = 1; slot <= TQelSaveFileScene::kSlots; ++slot)
    if (data.ReadHeader(slot, header) && header.HoldsSave()) return true;
  return false;
}

}  // namespace

void TQelTitleScene::Reset() {
  TQelScene::Reset();
  Entered = false;
  CommandWindow.Hide();
  Picture.SetSize(0, 0);
}

void TQelTitleScene::Enter() {
  Entered = true;
  const std::string& name = HasDataBase() ? QelSystem().TitlePicture : std::string();
  Picture.AutoSize = true;
  Picture.SetSize(0, 0);
  if (!name.empty()) Picture.LoadFromFile(FindResourceFile(name, "Title", PictureExtensions), false);
  TQelgSystem& system = QelgSystem();
  system.PlayMusic(system.SystemMusic(TSystemMusicSlot::Title), false);
  CommandWindow.SetCommands({Term(kNewGameTerm), Term(kContinueTerm), Term(kQuitTerm)});
  const bool canContinue = AnySlotHoldsSave();
  CommandWindow.SetEnabled(cmContinue, canContinue);
  const int width = CommandWindow.FittingWidth();
  CommandWindow.OpenAt((kScreenWidth - width) / 2, kMenuTop, width);
  CommandWindow.SetCursor(canContinue ? cmContinue : cmNewGame);
  FadeIn(kFadeStep);
}

void TQelTitleScene::StartNewGame() {
  // Without a way to start a game the title waits (on a black screen when
  // it shows no menu).
  if (Starter == nullptr) return;
  TQelgSystem& system = QelgSystem();
  system.FadeOutMusic(800);
  FadeOut(kFadeStep);
  if (Leaving()) return;
  TVesperDraw& display = VesperDraw();
  display.Board().Clear();
  display.Present();
  Reset();
  for (int i = 0; i < 48; ++i)
    if (!SceneHost().WaitFrame()) return;
  system.StopMusic();
  for (int i = 0; i < 16; ++i)
    if (!SceneHost().WaitFrame()) return;
  system.SceneNumber = snField;
  Starter->NewGame();
  if (Field != nullptr) Field->FadeIn(3);
}

void TQelTitleScene::Continue() {
  if (!CommandWindow.IsEnabled(cmContinue) || SaveFile == nullptr) {
    PlaySystemSound(TSystemSoundSlot::Buzzer);
    return;
  }
  PlaySystemSound(TSystemSoundSlot::Decision);
  FadeOut(kFadeStep);
  if (Leaving()) return;
  Reset();
  SaveFile->SetUpFromTitle();
  QelgSystem().SceneNumber = snSaveFile;
}

void TQelTitleScene::Update() {
  if (!ShowsMenu) {
    StartNewGame();
    return;
  }
  if (!Entered) Enter();
  if (Leaving()) return;
  CommandWindow.Update();
  if (!MultiInput().IsTriggered(btDecision)) return;
  switch (CommandWindow.Cursor) {
    case cmNewGame:
      PlaySystemSound(TSystemSoundSlot::Decision);
      StartNewGame();
      break;
    case cmContinue:
      Continue();
      break;
    default:
      PlaySystemSound(TSystemSoundSlot::Decision);
      FadeOut(kFadeStep);
      // The same as closing the window.
      VesperDraw().RequestQuit();
  }
}

void TQelTitleScene::Draw() {
  TVesperBoard& board = VesperDraw().Board();
  board.Clear();
  if (!Entered) return;
  if (Picture.Width() > 0) board.Draw(0, 0, Picture, Picture.GetBounds());
  CommandWindow.Draw(board);
}
