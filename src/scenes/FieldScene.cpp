#include "scenes/FieldScene.h"

#include <algorithm>

#include "database/ChipSet.h"
#include "graphics/VesperDraw.h"
#include "input/MultiInput.h"
#include "shell/GameConfig.h"
#include "shell/SceneHost.h"
#include "shell/Singletons.h"
#include "world/CharacterWorld.h"
#include "world/QelgCharacter.h"
#include "world/QelgMap.h"
#include "world/QelgMapCharacter.h"
#include "world/QelgPanorama.h"
#include "world/QelgParty.h"
#include "world/QelgSystem.h"
#include "windows/MessageWindow.h"
#include "windows/WindowsAccess.h"
#include "world/WorldAccess.h"

// The characters' view of the live game while the field scene is wired in.
class TFieldCharacterWorld final : public TQelgCharacterWorld {
 public:
  explicit TFieldCharacterWorld(TQelFieldScene& scene, TQelgParty* hero) : Scene(scene), HeroCharacter(hero) {}
  TQelgMap* Map() override { return HasQelgMap() ? &QelgMap() : nullptr; }
  TQelgCharacter* Hero() override { return HeroCharacter; }
  TVesperBoard* Board() override { return HasVesperDraw() ? &VesperDraw().Board() : nullptr; }
  TQelCharSetGraphic* CharSets() override { return &Scene.CharSets(); }
  TQelChipSetGraphic* ChipSet() override { return &Scene.ChipSet(); }

 private:
  TQelFieldScene& Scene;
  TQelgCharacter* HeroCharacter;
};

// Who stands on the map: the hero and the vehicles (map events join the
// cast once they are built).
class TFieldCast final : public TQelgMapCast {
 public:
  explicit TFieldCast(TQelgParty* hero) : HeroCharacter(hero) {}
  int32_t EventCount() const override { return 0; }
  TQelgMapCharacter* EventAt(int32_t) const override { return nullptr; }
  TQelgMapCharacter* Hero() const override { return HeroCharacter; }
  TQelgMapCharacter* Vehicle(int32_t kind) const override {
    return kind >= 0 && kind < 3 ? Vehicles[static_cast<size_t>(kind)] : nullptr;
  }

  std::array<TQelgCharacter*, 3> Vehicles{};

 private:
  TQelgParty* HeroCharacter;
};

namespace {

// Division and remainder truncating toward zero, as the screen geometry
// wants (both negative left of or above the origin).
int32_t TruncDiv(int32_t a, int32_t b) { return a / b; }
int32_t TruncMod(int32_t a, int32_t b) { return a % b; }

}  // namespace

TQelFieldScene::TQelFieldScene() {
  // Tiles are drawn over the panorama and the lower layer, so colour 0 is
  // always see-through.
  Chips.SetTransparent(true);
  Sets.Transparent = true;
  BelowList.reserve(64);
  LevelList.reserve(64);
  AboveList.reserve(64);
}

TQelFieldScene::~TQelFieldScene() { Detach(); }

void TQelFieldScene::Reset() {
  TQelScene::Reset();
  FadedIn = false;
  TransferPending = false;
  TransferMap = TransferX = TransferY = 0;
  ForceDraw = false;
  TransferDirection = 0;
}

void TQelFieldScene::AttachHero(TQelgParty* hero) {
  Detach();
  Hero = hero;
  World = std::make_unique<TFieldCharacterWorld>(*this, hero);
  Cast = std::make_unique<TFieldCast>(hero);
  SetCharacterWorld(World.get());
  if (HasQelgMap()) {
    TQelgMap& map = QelgMap();
    map.AttachCast(Cast.get());
    auto previous = map.Hooks().TilesetChanged;
    map.Hooks().TilesetChanged = [this, previous](const TQelChipSetItem& tileset) {
      Chips.SetTileset(&tileset);
      if (previous) previous(tileset);
    };
  }
}

void TQelFieldScene::AttachVehicles(TQelgCharacter* boat, TQelgCharacter* ship, TQelgCharacter* airship) {
  if (Cast) Cast->Vehicles = {boat, ship, airship};
}

void TQelFieldScene::Detach() {
  if (!World) return;
  if (HasQelgMap()) QelgMap().AttachCast(nullptr);
  SetCharacterWorld(nullptr);
  World.reset();
  Cast.reset();
  Hero = nullptr;
}

// --- Frame.

void TQelFieldScene::ClearUpdatedFlags() {
  if (!HasQelgMap()) return;
  const TQelgMap& map = QelgMap();
  for (int32_t i = 0, n = map.CharacterCount(); i < n; ++i) {
    if (TQelgCharacter* c = TQelgCharacter::FromMapCharacter(map.CharacterAt(i))) c->UpdatedThisFrame = false;
  }
}

void TQelFieldScene::Update() {
  if (!FadedIn) {
    FadeIn(10);
    FadedIn = true;
  }
  // Gap: the message window's closing flag.
  ClearUpdatedFlags();
  if (SceneHooks.ParallelCommonEvents) SceneHooks.ParallelCommonEvents();
  if (HasQelgMap()) {
    const TQelgMap& map = QelgMap();
    for (int32_t i = 0, n = map.CharacterCount(); i < n; ++i) {
      if (TQelgCharacter* c = TQelgCharacter::FromMapCharacter(map.CharacterAt(i))) c->Update();
    }
  }
  if (SceneHooks.AfterCharacters) SceneHooks.AfterCharacters();
  if (HasQelgPanorama() && HasQelgMap() && QelgMap().MapUnit() != nullptr) QelgPanorama().UpdateAuto();
  ExecuteTransfer();
  if (!HasQelgSystem()) return;
  TQelgSystem& system = QelgSystem();
  if (system.SceneNumber != snField) {
    FadeOut(10);
    FadedIn = false;
  } else if (TestPlayMode() && HasMultiInput() && MultiInput().KeyHeld(EKey::F9)) {
    system.SceneNumber = snDebug;
  }
}

// --- Transfers.

void TQelFieldScene::RequestTransfer(int32_t mapId, int32_t x, int32_t y, int32_t direction) {
  TransferMap = mapId;
  TransferX = x;
  TransferY = y;
  TransferDirection = direction;
  TransferPending = true;
}

void TQelFieldScene::PlaceHero() {
  TransferPending = false;
  const bool mapChanged = Hero->MapId != TransferMap;
  Hero->SetPosition(TransferMap, TransferX, TransferY);
  // Gap: a changed map stops the screen flash, erases the pictures and the
  // map's battle animation.
  (void)mapChanged;
  if (SceneHost().Brightness() == 0) Hero->ResetAnimation();
  if (TransferDirection >= 1 && TransferDirection <= 4) {
    Hero->MoveDirection = static_cast<uint8_t>(TransferDirection - 1);
    Hero->UpdateSpriteDirection();
  }
  UpdateEventsOnce();
}

void TQelFieldScene::ExecuteTransfer() {
  if (!TransferPending || Hero == nullptr || Hero->Leaving) return;
  // Gap: close the message window.
  const bool wasErased = SceneHost().Brightness() == 0;
  const int erase = HasQelgSystem() ? QelgSystem().Transition(TTransitionSlot::TeleportErase) : 20;
  if (!wasErased && erase != 20) {
    Hero->ResetAnimation();
    EraseScreen(erase);
  }
  // Parallel events may request another transfer while one is carried out;
  // one that asks every pass would never let the frame end.
  for (int pass = 0; TransferPending && pass < kMaxTransferPasses; ++pass) PlaceHero();
  // Transition 20 is none: the next frame simply shows the new place.
  const int show = HasQelgSystem() ? QelgSystem().Transition(TTransitionSlot::TeleportShow) : 20;
  if (!wasErased && show != 20) ShowScreen(show);
}

void TQelFieldScene::StartAt(int32_t mapId, int32_t x, int32_t y) {
  RequestTransfer(mapId, x, y, 0);
  if (Hero != nullptr) PlaceHero();
  TransferPending = false;
}

void TQelFieldScene::UpdateEventsOnce() {
  ClearUpdatedFlags();
  if (SceneHooks.ParallelCommonEvents) SceneHooks.ParallelCommonEvents();
  if (SceneHooks.EventsOnce) SceneHooks.EventsOnce();
}

// --- Drawing.

void TQelFieldScene::Draw() {
  ForceDraw = false;
  if (!HasVesperDraw()) return;
  TVesperBoard& board = VesperDraw().Board();
  board.Clear();
  if (!HasQelgMap() || QelgMap().MapUnit() == nullptr) return;
  const TQelgMap& map = QelgMap();
  const int32_t shakeX = World ? World->ShakeX() : 0;
  const int32_t shakeY = World ? World->ShakeY() : 0;
  const int32_t x = map.ScrollX - 16 * shakeX;
  const int32_t y = map.ScrollY - 16 * shakeY;
  FirstX = TruncDiv(x, TQelgMap::kCellUnits);
  FirstY = TruncDiv(y, TQelgMap::kCellUnits);
  OffsetX = TruncMod(TruncDiv(x, 16), 16);
  OffsetY = TruncMod(TruncDiv(y, 16), 16);
  // Gap: the screen tint and flash on the tileset's and panorama's colours.
  DrawTiles(false);
  DrawCharacters();
  // Gap: weather, pictures, the map's battle animation.
  if (HasQelMessageWindow()) QelMessageWindow().Draw(board);
  // Gap: timers and the frame overlay.
}

void TQelFieldScene::DrawTiles(bool starPass) {
  const TQelgMap& map = QelgMap();
  TVesperBoard& board = VesperDraw().Board();
  const int32_t counter = World ? World->FrameCounter() : 0;
  const bool panorama = HasQelgPanorama() && map.PanoramaShown();
  const bool haveTiles = Chips.Tileset() != nullptr;
  for (int i = -1; i <= 15; ++i) {
    for (int j = -1; j <= 20; ++j) {
      const int32_t cx = map.WrapX(FirstX + j);
      const int32_t cy = map.WrapY(FirstY + i);
      const int sx = 16 * j - OffsetX;
      const int sy = 16 * i - OffsetY;
      const size_t k = static_cast<size_t>((i + 1) * kVisitColumns + (j + 1));
      const int32_t lower = map.LowerTile(cx, cy);
      const int32_t upper = map.UpperTile(cx, cy);
      if (!starPass) {
        LowerStar[k] = lower >= 0 && (map.LowerFlags(lower) & kPassStar) != 0;
        UpperStar[k] = upper >= 0 && (map.UpperFlags(upper) & kPassStar) != 0;
        if (panorama && (lower < 0 || !haveTiles || !Chips.TileIsSolid(lower)))
          QelgPanorama().DrawCell(board, sx, sy, 0, 0);
        if (!haveTiles) continue;
        if (lower >= 0 && !LowerStar[k]) Chips.DrawTile(board, sx, sy, 16, lower, counter);
        if (upper >= 0 && !UpperStar[k]) Chips.DrawTile(board, sx, sy, 16, upper, counter);
      } else if (haveTiles) {
        if (lower >= 0 && LowerStar[k]) Chips.DrawTile(board, sx, sy, 16, lower, counter);
        if (upper >= 0 && UpperStar[k]) Chips.DrawTile(board, sx, sy, 16, upper, counter);
      }
    }
  }
}

void TQelFieldScene::SortLayer(std::vector<TQelgCharacter*>& list) const {
  const TQelgCharacter* hero = Hero;
  std::stable_sort(list.begin(), list.end(), [hero](const TQelgCharacter* a, const TQelgCharacter* b) {
    if (a->Layer != b->Layer) return a->Layer < b->Layer;
    const int32_t ay = a->ScreenY(), by = b->ScreenY();
    if (ay != by) return ay < by;
    const bool aHero = a == hero, bHero = b == hero;
    if (aHero != bHero) return bHero;
    return a->ScreenX() < b->ScreenX();
  });
}

void TQelFieldScene::DrawCharacters() {
  const TQelgMap& map = QelgMap();
  BelowList.clear();
  LevelList.clear();
  AboveList.clear();
  TQelgCharacter* flyingAirship = nullptr;
  for (int32_t i = 0, n = map.CharacterCount(); i < n; ++i) {
    TQelgCharacter* c = TQelgCharacter::FromMapCharacter(map.CharacterAt(i));
    if (c == nullptr) continue;
    if (c == Hero) {
      LevelList.push_back(c);
      continue;
    }
    if (!c->IsOnScreen()) continue;
    // The flying airship goes over everything.
    if (c->EventNumber() == 0 && c->ID == 3 && c->Flying) {
      flyingAirship = c;
      continue;
    }
    switch (c->Layer) {
      case TQelgCharacter::kBelowHero: BelowList.push_back(c); break;
      case TQelgCharacter::kAboveHero: AboveList.push_back(c); break;
      default: LevelList.push_back(c); break;
    }
  }
  SortLayer(BelowList);
  SortLayer(LevelList);
  SortLayer(AboveList);
  for (TQelgCharacter* c : BelowList) c->Draw();
  for (int i = -1; i <= 16; ++i) {
    const int32_t top = 16 * i - OffsetY;
    for (TQelgCharacter* c : LevelList) {
      const int32_t sy = c->ScreenY();
      if (sy > top && sy <= top + 16) c->Draw();
    }
  }
  DrawTiles(true);
  for (TQelgCharacter* c : AboveList) c->Draw();
  if (flyingAirship != nullptr) flyingAirship->Draw();
}
