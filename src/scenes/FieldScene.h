// The map scene: advances the running world by one frame in a fixed order,
// draws the map in layers (panorama and tiles, characters below, at and
// above the hero's level, star tiles over them), and carries out transfers
// with their screen transitions.
//
// The scene owns the tile and character-set graphics and serves them to
// the characters; it also tells the map state who stands on the map.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "shell/QelScene.h"

class TQelBattleScene;
class TQelgParty;
class TQelgCharacter;
class TFieldCharacterWorld;
class TFieldCast;
class TFieldMapListener;

// What the field asks of the floors above in its frame and its transfers.
class TFieldSceneServices {
 public:
  virtual ~TFieldSceneServices() = default;
  // Parallel-process common events, one frame.
  virtual void ParallelCommonEvents() = 0;
  // A transfer placed the hero on another map (the screen effects hear of
  // it from the field themselves).
  virtual void MapChanged() = 0;
};

class TQelFieldScene : public TQelScene {
 public:
  // A transfer that keeps requesting another is carried out at most this
  // often per frame; the rest waits for the next frame.
  static constexpr int kMaxTransferPasses = 16;

  TQelFieldScene();
  ~TQelFieldScene() override;

  void Reset() override;
  void Draw() override;
  // Advances the scene by one frame.
  void Update();

  // Wires the hero (not owned) into the map state and the characters' world.
  void AttachHero(TQelgParty* hero);
  // The boat, ship and airship (not owned) join the map's characters.
  void AttachVehicles(TQelgCharacter* boat, TQelgCharacter* ship, TQelgCharacter* airship);
  // Detaches from the map state and the characters' world.
  void Detach();
  // The battle scene (not owned) that StartBattle hands over to.
  void AttachBattle(TQelBattleScene* battle) { Battle = battle; }

  void RequestTransfer(int32_t mapId, int32_t x, int32_t y, int32_t direction);
  void ExecuteTransfer();
  // Places the hero at once (a new game): map loaded, events run once, no
  // transition; the scene fades in on its first update.
  void StartAt(int32_t mapId, int32_t x, int32_t y);
  void UpdateEventsOnce();

  // Leaves the map for the battle set up beforehand: music, sound, the
  // screen erased, scene 2, and a special condition from the terrain when
  // the set-up gave none.
  void StartBattle();
  // The inn: music fades, the screen goes dark, the party is healed while
  // the inn music plays through once, and everything comes back.
  void Inn();
  // With a party whose members are all down: the message window closes,
  // the game-over music plays and scene 7 follows.
  void CheckGameOver();
  // Terrain-derived special battle condition: 0 none, 1 to 4.
  static int32_t TerrainCondition(int32_t terrainId);

  // Longest inn rest, in frames.
  static constexpr int kInnMaxFrames = 600;
  // A closing message window is gone within this many frames.
  static constexpr int kMessageCloseLimit = 60;

  // The services (not owned). Without them the field runs on its own
  // (tests): no common events, no event pass inside a transfer, nobody told
  // of a map change.
  void AttachServices(TFieldSceneServices* services) { Services = services; }
  TFieldSceneServices* SceneServices() const { return Services; }
  TQelChipSetGraphic& ChipSet() { return Chips; }
  TQelCharSetGraphic& CharSets() { return Sets; }

  // --- Fields (none saved).
  bool FadedIn = false;
  bool TransferPending = false;
  int32_t TransferMap = 0;
  int32_t TransferX = 0;
  int32_t TransferY = 0;
  // Draw this frame even while the display is lagging.
  bool ForceDraw = false;
  int32_t TransferDirection = 0;
  // The frame loop's older name of ForceDraw.
  bool& PendingDraw = ForceDraw;

 private:
  void PlaceHero();
  void ClearUpdatedFlags();
  void DrawTiles(bool starPass);
  void DrawCharacters();
  // A character to draw with the keys of its order.
  struct TDrawEntry {
    TQelgCharacter* Character;
    int32_t Layer, Y, X, Order;
    bool IsHero;
  };
  static void SortLayer(std::vector<TDrawEntry>& list);
  void DrawTimers(TVesperBoard& board) const;
  void CloseMessage();

  TQelgParty* Hero = nullptr;
  TQelBattleScene* Battle = nullptr;
  TQelChipSetGraphic Chips;
  TQelCharSetGraphic Sets;
  std::unique_ptr<TFieldCharacterWorld> World;
  std::unique_ptr<TFieldCast> Cast;
  std::unique_ptr<TFieldMapListener> MapListener;
  TFieldSceneServices* Services = nullptr;

  // Per-frame lists, kept so that a frame allocates nothing once warm.
  std::vector<TDrawEntry> BelowList;
  std::vector<TDrawEntry> LevelList;
  std::vector<TDrawEntry> AboveList;
  // Drawing geometry of the current frame.
  int32_t FirstX = 0;
  int32_t FirstY = 0;
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  int32_t ShakeX = 0;
  int32_t ShakeY = 0;
  static constexpr int kVisitColumns = 22;
  static constexpr int kVisitRows = 17;
  std::array<bool, kVisitColumns * kVisitRows> LowerStar{};
  std::array<bool, kVisitColumns * kVisitRows> UpperStar{};
};
