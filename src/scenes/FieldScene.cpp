#include "scenes/FieldScene.h"

#include <algorithm>

#include "audio/AudioHarmony.h"
#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "battlers/QelgPlayer.h"
#include "database/ChipSet.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "database/QelGround.h"
#include "graphics/GR_System.h"
#include "graphics/VesperDraw.h"
#include "scenes/BattleScene.h"
#include "script/ScriptAccess.h"
#include "script/Scripter.h"
#include "shell/Random.h"
#include "input/MultiInput.h"
#include "shell/GameConfig.h"
#include "shell/SceneHost.h"
#include "shell/Singletons.h"
#include "shell/TransitionKinds.h"
#include "world/CharacterWorld.h"
#include "world/QelgCharacter.h"
#include "world/QelgMap.h"
#include "world/QelgMapCharacter.h"
#include "world/QelgPanorama.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"
#include "world/QelgParty.h"
#include "world/QelgSystem.h"
#include "world/ScreenEffects.h"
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
  // The screen's shake moves every character; its tint and flash colour them.
  int32_t ShakeX() override { return HasQelgScreen() ? QelgScreen().ShakeX : 0; }
  int32_t ShakeY() override { return HasQelgScreen() ? QelgScreen().ShakeY : 0; }
  void ApplyScreenTint(TVesperSheet& sheet) override {
    if (HasQelgScreen()) QelgScreen().ApplyTint(sheet);
  }

 private:
  TQelFieldScene& Scene;
  TQelgCharacter* HeroCharacter;
};

// Who stands on the map besides the map events, which the map state lists
// itself: the hero and the vehicles.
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

// What the map tells the field: the tileset graphic takes a new tileset.
class TFieldMapListener final : public TQelgMapListener {
 public:
  explicit TFieldMapListener(TQelChipSetGraphic& chips) : Chips(chips) {}
  void TilesetChanged(const TQelChipSetItem& tileset) override { Chips.SetTileset(&tileset); }
  // Gap: the character-set cache keeps every set it loaded; the usage marks
  // and the purge around a map load are not done.
  void MapLoaded() override {}

 private:
  TQelChipSetGraphic& Chips;
};

namespace {

// Keeps the map's cell index for one frame's update.
class TCharacterIndexScope {
 public:
  explicit TCharacterIndexScope(TQelgMap* map) : Map(map) {
    if (Map != nullptr) Map->IndexCharacters();
  }
  ~TCharacterIndexScope() {
    if (Map != nullptr) Map->DropCharacterIndex();
  }
  TCharacterIndexScope(const TCharacterIndexScope&) = delete;
  TCharacterIndexScope& operator=(const TCharacterIndexScope&) = delete;

 private:
  TQelgMap* Map;
};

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
    MapListener = std::make_unique<TFieldMapListener>(Chips);
    map.AttachListener(MapListener.get());
  }
}

void TQelFieldScene::AttachVehicles(TQelgCharacter* boat, TQelgCharacter* ship, TQelgCharacter* airship) {
  if (Cast) Cast->Vehicles = {boat, ship, airship};
}

void TQelFieldScene::Detach() {
  if (!World) return;
  if (HasQelgMap()) {
    TQelgMap& map = QelgMap();
    map.AttachCast(nullptr);
    if (map.MapListener() == MapListener.get()) map.AttachListener(nullptr);
  }
  MapListener.reset();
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
    if (Leaving()) return;
    FadedIn = true;
  }
  TQelMessageWindow* message = HasQelMessageWindow() ? &QelMessageWindow() : nullptr;
  // A closing window was not open in the previous frame, so the next
  // message opens with its animation.
  if (message != nullptr && message->CloseFrame > 0) message->WasOpen = false;
  ClearUpdatedFlags();
  // The characters are found by cell while they move this frame.
  TCharacterIndexScope cellIndex(HasQelgMap() ? &QelgMap() : nullptr);
  if (Services != nullptr) Services->ParallelCommonEvents();
  if (HasQelgMap()) {
    const TQelgMap& map = QelgMap();
    for (int32_t i = 0, n = map.CharacterCount(); i < n; ++i) {
      if (TQelgCharacter* c = TQelgCharacter::FromMapCharacter(map.CharacterAt(i))) c->Update();
    }
  }
  if (message != nullptr) message->Update();
  if (HasQelgPartyInfo()) QelgPartyInfo().TickTimers();
  if (HasQelgScreen()) QelgScreen().Update();
  if (HasQelgPicture()) QelgPicture().UpdateAll();
  if (HasQelgScripter()) QelgScripter().Update();
  if (HasQelgPanorama() && HasQelgMap() && QelgMap().MapUnit() != nullptr) QelgPanorama().UpdateAuto();
  ExecuteTransfer();
  if (Leaving()) return;
  // The window's last closing frame is shown even when the display lags,
  // so no half-closed box stays on screen.
  if (message != nullptr && message->CloseFrame == TQelWindow::kOpenFrames - 1) ForceDraw = true;
  if (!HasQelgSystem()) return;
  TQelgSystem& system = QelgSystem();
  if (system.SceneNumber != snField) {
    FadeOut(10);
    if (Leaving()) return;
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
  if (mapChanged) {
    ScreenEffects().MapChanged();
    if (Services != nullptr) Services->MapChanged();
  }
  if (SceneHost().Brightness() == 0) Hero->ResetAnimation();
  if (TransferDirection >= 1 && TransferDirection <= 4) {
    Hero->MoveDirection = static_cast<uint8_t>(TransferDirection - 1);
    Hero->UpdateSpriteDirection();
  }
  UpdateEventsOnce();
}

void TQelFieldScene::ExecuteTransfer() {
  if (!TransferPending || Hero == nullptr || Hero->Leaving) return;
  CloseMessage();
  const bool wasErased = SceneHost().Brightness() == 0;
  const int erase = HasQelgSystem() ? QelgSystem().Transition(TTransitionSlot::TeleportErase) : trNone;
  if (!wasErased && erase != trNone) {
    Hero->ResetAnimation();
    EraseScreen(erase);
    if (Leaving()) return;
  }
  // Parallel events may request another transfer while one is carried out;
  // one that asks every pass would never let the frame end.
  for (int pass = 0; TransferPending && pass < kMaxTransferPasses; ++pass) PlaceHero();
  // No transition (trNone): the next frame simply shows the new place.
  const int show = HasQelgSystem() ? QelgSystem().Transition(TTransitionSlot::TeleportShow) : trNone;
  if (!wasErased && show != trNone) ShowScreen(show);
}

void TQelFieldScene::StartAt(int32_t mapId, int32_t x, int32_t y) {
  RequestTransfer(mapId, x, y, 0);
  // A transfer that the first event pass requests stays pending for the
  // first frame.
  if (Hero != nullptr)
    PlaceHero();
  else
    TransferPending = false;
}

void TQelFieldScene::UpdateEventsOnce() {
  ClearUpdatedFlags();
  // The characters are found by cell while they move this frame.
  TCharacterIndexScope cellIndex(HasQelgMap() ? &QelgMap() : nullptr);
  if (Services != nullptr) Services->ParallelCommonEvents();
  if (!HasQelgMap()) return;
  TQelgEvent& events = QelgMap().Events;
  for (TQelgEventItem& event : events) event.Update();
}

void TQelFieldScene::CloseMessage() {
  if (HasQelMessageWindow()) QelMessageWindow().Close();
}

// --- Scene changes.

int32_t TQelFieldScene::TerrainCondition(int32_t terrainId) {
  if (terrainId < 1 || !HasDataBase()) return 0;
  const TQelGroundItem* terrain = DataBase().Ground.Find(terrainId);
  if (terrain == nullptr) return 0;
  const int32_t bits[] = {TQelGroundItem::kInitiative, TQelGroundItem::kBackAttack, TQelGroundItem::kSurround,
                          TQelGroundItem::kPincer};
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t chance = terrain->SpecialChance(bits[i]);
    if (chance > 0 && Random(100) < chance) return i + 1;
  }
  return 0;
}

void TQelFieldScene::StartBattle() {
  CloseMessage();
  TQelgSystem* system = HasQelgSystem() ? &QelgSystem() : nullptr;
  const int teleportErase = system != nullptr ? system->Transition(TTransitionSlot::TeleportErase) : trNone;
  if (teleportErase != trNone && Hero != nullptr) Hero->ResetAnimation();
  if (!DrawFrame()) return;
  if (system != nullptr) {
    system->BattleReturnMusic = system->CurrentMusic;
    StopAllSounds();
    system->PlaySound(system->SystemSound(TSystemSoundSlot::BattleStart));
    system->PlayMusic(system->SystemMusic(TSystemMusicSlot::Battle), true);
    system->FaceName.clear();
    system->LoadFace();
  }
  const bool erased = SceneHost().Brightness() == 0;
  if (Battle != nullptr) Battle->ScreenWasErased = erased;
  if (!erased) FlashScreen();
  if (Leaving()) return;
  EraseScreen(system != nullptr ? system->Transition(TTransitionSlot::BattleStartErase) : trNone);
  if (Leaving()) return;
  if (system != nullptr) system->SceneNumber = snBattle;
  if (Battle != nullptr && Battle->BattleCondition == 0) Battle->BattleCondition = TerrainCondition(Battle->TerrainID);
}

void TQelFieldScene::Inn() {
  TQelgSystem* system = HasQelgSystem() ? &QelgSystem() : nullptr;
  const TQelMusic remembered = system != nullptr ? system->CurrentMusic : TQelMusic();
  if (system != nullptr) system->FadeOutMusic(800);
  CloseMessage();
  if (Hero != nullptr) Hero->ResetAnimation();
  FadeOut(3);
  if (Leaving()) return;
  if (system != nullptr) system->PlayMusic(system->SystemMusic(TSystemMusicSlot::Inn), true);
  if (HasQelgPartyInfo()) {
    const TQelgPartyInfo& party = QelgPartyInfo();
    for (int32_t i = 0; i < party.MemberCount; ++i)
      if (TQelgPlayerItem* member = party.Member(i)) member->FullRecovery();
  }
  // The rest lasts while the inn music plays its first time through.
  for (int frame = 0; frame < kInnMaxFrames && MusicPlaying() && !MusicLooped(); ++frame) {
    SceneHost().Present();
    if (!SceneHost().WaitFrame()) return;
  }
  if (system != nullptr) system->PlayMusic(remembered, true);
  FadeIn(3);
}

void TQelFieldScene::CheckGameOver() {
  if (!HasQelgPartyInfo()) return;
  const TQelgPartyInfo& party = QelgPartyInfo();
  if (party.MemberCount <= 0) return;
  for (int32_t i = 0; i < party.MemberCount; ++i) {
    const TQelgPlayerItem* member = party.Member(i);
    if (member != nullptr && member->IsAlive()) return;
  }
  TQelgSystem* system = HasQelgSystem() ? &QelgSystem() : nullptr;
  if (system == nullptr || system->SceneNumber == snField) {
    // Only the window runs while it closes: updating the whole field here
    // would run the main interpreter inside the command that called us.
    if (HasQelMessageWindow()) {
      TQelMessageWindow& message = QelMessageWindow();
      message.Close();
      for (int frame = 0; message.HasImage() && frame < kMessageCloseLimit; ++frame) {
        message.Update();
        if (!DrawFrame()) return;
      }
    }
  }
  if (system == nullptr) return;
  system->PlayMusic(system->SystemMusic(TSystemMusicSlot::GameOver), false);
  system->SceneNumber = snGameOver;
  FadeOut(3);
}

// --- Drawing.

void TQelFieldScene::Draw() {
  ForceDraw = false;
  if (!HasVesperDraw()) return;
  TVesperBoard& board = VesperDraw().Board();
  board.Clear();
  if (!HasQelgMap() || QelgMap().MapUnit() == nullptr) return;
  const TQelgMap& map = QelgMap();
  ShakeX = World ? World->ShakeX() : 0;
  ShakeY = World ? World->ShakeY() : 0;
  const int32_t x = map.ScrollX - 16 * ShakeX;
  const int32_t y = map.ScrollY - 16 * ShakeY;
  FirstX = TruncDiv(x, TQelgMap::kCellUnits);
  FirstY = TruncDiv(y, TQelgMap::kCellUnits);
  OffsetX = TruncMod(TruncDiv(x, 16), 16);
  OffsetY = TruncMod(TruncDiv(y, 16), 16);
  TQelgScreen* screen = HasQelgScreen() ? &QelgScreen() : nullptr;
  if (screen != nullptr) {
    screen->ApplyTint(Chips.Sheet());
    if (HasQelgPanorama()) screen->ApplyTint(QelgPanorama().Sheet);
  }
  DrawTiles(false);
  DrawCharacters();
  if (screen != nullptr) {
    screen->DrawWeather(board);
    if (HasQelgPicture()) QelgPicture().DrawAll(board, *screen);
    screen->DrawAnimation(board);
  }
  if (HasQelMessageWindow()) QelMessageWindow().Draw(board);
  DrawTimers(board);
  if (HasDataBase() && DataBase().System.ShowFrame != 0 && HasQelSystemGraphic())
    QelSystemGraphic().DrawFrameOverlay(board);
}

void TQelFieldScene::DrawTimers(TVesperBoard& board) const {
  if (!HasQelgPartyInfo() || !HasQelSystemGraphic()) return;
  const TQelgPartyInfo& party = QelgPartyInfo();
  if (!party.Timer1Visible && !party.Timer2Visible) return;
  // A message box at the top of the screen pushes the timers to the bottom.
  bool messageAtTop = false;
  if (HasQelMessageWindow()) {
    const TQelMessageWindow& message = QelMessageWindow();
    messageAtTop = message.HasImage() && message.Y == 0;
  }
  const int y = messageAtTop ? 220 : 4;
  TQelSystemGraphic& graphic = QelSystemGraphic();
  if (party.Timer1Visible) graphic.DrawTimer(board, 4, y, party.Timer1Frames);
  if (party.Timer2Visible) graphic.DrawTimer(board, 276, y, party.Timer2Frames);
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
          QelgPanorama().DrawCell(board, sx, sy, ShakeY, ShakeX);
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

void TQelFieldScene::SortLayer(std::vector<TDrawEntry>& list) {
  // The map order breaks the remaining ties, so the unstable sort gives
  // the same order every frame without a stable sort's scratch buffer.
  std::sort(list.begin(), list.end(), [](const TDrawEntry& a, const TDrawEntry& b) {
    if (a.Layer != b.Layer) return a.Layer < b.Layer;
    if (a.Y != b.Y) return a.Y < b.Y;
    if (a.IsHero != b.IsHero) return b.IsHero;
    if (a.X != b.X) return a.X < b.X;
    return a.Order < b.Order;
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
    // Screen positions are taken once: sorting and the bands reuse them.
    const TDrawEntry entry{c, c->Layer, c->ScreenY(), c->ScreenX(), i, c == Hero};
    if (entry.IsHero) {
      LevelList.push_back(entry);
      continue;
    }
    if (entry.X < -32 || entry.X > 352 || entry.Y < -32 || entry.Y > 272) continue;
    // The flying airship goes over everything.
    if (c->EventNumber() == 0 && c->ID == 3 && c->Flying) {
      flyingAirship = c;
      continue;
    }
    switch (c->Layer) {
      case TQelgCharacter::kBelowHero: BelowList.push_back(entry); break;
      case TQelgCharacter::kAboveHero: AboveList.push_back(entry); break;
      default: LevelList.push_back(entry); break;
    }
  }
  SortLayer(BelowList);
  SortLayer(LevelList);
  SortLayer(AboveList);
  for (const TDrawEntry& e : BelowList) e.Character->Draw();
  // The hero's level goes band by band, screen rows -1 to 16, each band the
  // characters whose ScreenY lies in (16 i - offset, 16 i - offset + 16].
  // When the list holds one layer it is sorted by ScreenY, so the bands take
  // it in list order and one pass over the rows' whole range draws the same.
  bool oneLayer = true;
  for (const TDrawEntry& e : LevelList) oneLayer = oneLayer && e.Layer == LevelList.front().Layer;
  if (oneLayer) {
    const int32_t top = -16 - OffsetY, bottom = 16 * 16 - OffsetY + 16;
    for (const TDrawEntry& e : LevelList) {
      if (e.Y > top && e.Y <= bottom) e.Character->Draw();
    }
  } else {
    for (int i = -1; i <= 16; ++i) {
      const int32_t top = 16 * i - OffsetY;
      for (const TDrawEntry& e : LevelList) {
        if (e.Y > top && e.Y <= top + 16) e.Character->Draw();
      }
    }
  }
  DrawTiles(true);
  for (const TDrawEntry& e : AboveList) e.Character->Draw();
  if (flyingAirship != nullptr) flyingAirship->Draw();
}
