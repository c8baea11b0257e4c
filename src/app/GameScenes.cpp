#include "app/GameScenes.h"

#include "platform/Errors.h"

namespace {
TGameScenes*& Slot() {
  static TGameScenes* scenes = nullptr;
  return scenes;
}
}  // namespace

TQelScene* TGameScenes::Scene(int number) {
  switch (number) {
    case 0: return &Field;
    case 1: return &Menu;
    case 2: return &Battle;
    case 3: return &Shop;
    case 4: return &Name;
    case 5: return &SaveFile;
    case 6: return &Title;
    case 7: return &GameOver;
    case 8: return &Debug;
    default: return nullptr;
  }
}

void TGameScenes::Update(int number) {
  // Update is not virtual: each scene's own is called by its number.
  switch (number) {
    case 0: Field.Update(); break;
    case 1: Menu.Update(); break;
    case 2: Battle.Update(); break;
    case 3: Shop.Update(); break;
    case 4: Name.Update(); break;
    case 5: SaveFile.Update(); break;
    case 6: Title.Update(); break;
    case 7: GameOver.Update(); break;
    case 8: Debug.Update(); break;
    default: break;
  }
}

void TGameScenes::ResetAll() {
  for (int number = 0; number <= 7; ++number) Scene(number)->Reset();
}

TGameScenes& GameScenes() {
  if (!Slot()) throw EKestrelError("Internal error: the scenes are not created yet.");
  return *Slot();
}

void SetGameScenes(TGameScenes* scenes) { Slot() = scenes; }
