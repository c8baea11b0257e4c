/*
 * Maps a scene number to one of the scene objects and forwards per-number calls to it. The scenes
 * stay owned by whoever created TGameScenes; a single global pointer, set through SetGameScenes,
 * lets the rest of the program reach them.
 */
#include "app/GameScenes.h"

#include "platform/Errors.h"
#include "shell/SceneNumbers.h"

namespace {
// Returns a reference to the pointer, so that SetGameScenes can assign through it.
TGameScenes*& Slot() {
  static TGameScenes* scenes = nullptr;
  return scenes;
}
}  // namespace

TQelScene* TGameScenes::Scene(int number) {
  switch (number) {
    case snField: return &Field;
    case snMenu: return &Menu;
    case snBattle: return &Battle;
    case snShop: return &Shop;
    case snName: return &Name;
    case snSaveFile: return &SaveFile;
    case snTitle: return &Title;
    case snGameOver: return &GameOver;
    case snDebug: return &Debug;
    default: return nullptr;
  }
}

void TGameScenes::Update(int number) {
  // Update is not virtual: each scene's own is called by its number.
  switch (number) {
    case snField: Field.Update(); break;
    case snMenu: Menu.Update(); break;
    case snBattle: Battle.Update(); break;
    case snShop: Shop.Update(); break;
    case snName: Name.Update(); break;
    case snSaveFile: SaveFile.Update(); break;
    case snTitle: Title.Update(); break;
    case snGameOver: GameOver.Update(); break;
    case snDebug: Debug.Update(); break;
    default: break;
  }
}

void TGameScenes::ResetAll() {
  // Every scene but the debug scene, in number order.
  for (int number = snField; number <= snGameOver; ++number) Scene(number)->Reset();
}

TGameScenes& GameScenes() {
  if (!Slot()) throw EKestrelError("Internal error: the scenes are not created yet.");
  return *Slot();
}

// Passing nullptr makes GameScenes() throw again.
void SetGameScenes(TGameScenes* scenes) { Slot() = scenes; }
