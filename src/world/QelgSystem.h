// The running game's system state: the scene number the frame loop
// dispatches on, the frame counter, the author's switches and variables,
// the message-window settings and face chosen by events, the current and
// remembered music, the per-game overrides of the database's system music,
// sound effects, screen transitions and system graphic, and the access
// flags. Saved as one record; reset for a new game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/QelSound.h"
#include "format/Catalog.h"
#include "graphics/VesperSheet.h"
#include "shell/SceneNumbers.h"

class TQelSystem;
class TQelSystemGraphic;
class TQelgSystemServices;

// System music slots; the first seven are numbered as the event commands
// number them, the title music (which no command changes) comes last.
enum class TSystemMusicSlot : int {
  Battle = 0,
  Victory = 1,
  Inn = 2,
  Boat = 3,
  Ship = 4,
  Airship = 5,
  GameOver = 6,
  Title = 7,
};

// System sound slots, numbered as the event commands number them.
enum class TSystemSoundSlot : int {
  Cursor = 0,
  Decision = 1,
  Cancel = 2,
  Buzzer = 3,
  BattleStart = 4,
  Escape = 5,
  EnemyAttack = 6,
  EnemyDamaged = 7,
  HeroDamaged = 8,
  Evasion = 9,
  EnemyDefeated = 10,
  ItemUse = 11,
};

// Screen transition slots, numbered as the event commands number them.
enum class TTransitionSlot : int {
  TeleportErase = 0,
  TeleportShow = 1,
  BattleStartErase = 2,
  BattleStartShow = 3,
  BattleEndErase = 4,
  BattleEndShow = 5,
};

class TQelgSystem : public TCatalogBaseItem {
 public:
  static constexpr int kMusicSlots = 8;
  static constexpr int kSoundSlots = 12;
  static constexpr int kTransitionSlots = 6;
  // Highest switch or variable ID: a script argument must not be able to
  // allocate gigabytes. Writes above are ignored, reads give OFF and 0.
  static constexpr int32_t kMaxCellId = 100000;
  static constexpr uint8_t kNoTransition = 255;
  static constexpr int kFaceSize = 48;

  TQelgSystem();
  TQelgSystem(const TQelgSystem&) = delete;
  TQelgSystem& operator=(const TQelgSystem&) = delete;

  // The services the live object uses (not owned; nullptr for none). The
  // composition root attaches them; scratch copies never have any.
  void AttachServices(TQelgSystemServices* services) { Services = services; }
  // The database record the defaults come from; nullptr (the default)
  // takes the registered database's, or built-in defaults without one.
  void UseDataBaseSystem(const TQelSystem* system) { DataBaseRecord = system; }
  const TQelSystem& DataBaseSystem() const;

  // --- Saved fields.
  // The current scene; any code changes scene by assigning it.
  uint8_t SceneNumber = snField;
  // Passes of the frame loop.
  uint32_t FrameCounter = 0;
  std::string SystemGraphicName;
  int32_t MessageStretch = 0;
  int32_t FontChoice = 0;
  int32_t SwitchCount = 0;
  std::vector<uint8_t> Switches;
  int32_t VariableCount = 0;
  std::vector<int32_t> Variables;
  int32_t MessageTransparent = 0;
  int32_t MessagePosition = 2;
  bool MessageAvoidHero = true;
  bool MessageKeepEventsMoving = false;
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t FaceRight = 0;
  bool FaceFlip = false;
  bool EventMessage = false;
  bool MusicStopped = false;
  TQelMusic CurrentMusic;
  TQelMusic VehicleReturnMusic;
  TQelMusic BattleReturnMusic;
  TQelMusic MemorisedMusic;
  bool TeleportAllowed = true;
  bool EscapeAllowed = true;
  bool SaveAllowed = true;
  bool MenuAllowed = true;
  std::string BattleBackgroundName;
  int32_t SaveCount = 0;
  int32_t LastSaveSlot = 1;
  bool WaitGauges = false;

  // --- Not saved.
  int32_t BattleBackgroundTerrain = 0;
  // The face cell loaded by LoadFace (transparent colour on); 48 x 48, or
  // 0 x 0 when no face is shown.
  TVesperSheet FaceSheet;

  // --- Record.
  const TBinding& Binding() const override;
  // The defaults of a new game; the live object then loads the system
  // graphic, preloads the four menu sounds and loads the face.
  void Reset() override;
  // Reads the record, then reloads the system graphic and the face.
  void Read(TStreamReader& stream) override;
  // Cell counts follow the buffer lengths.
  void AfterRead() override;

  // --- Switches and variables (ID 1 is cell 0).
  bool GetSwitch(int32_t id) const;
  // Ignored below 1 and above kMaxCellId; grows the array to id cells.
  void SetSwitch(int32_t id, bool on);
  int32_t GetVariable(int32_t id) const;
  void SetVariable(int32_t id, int32_t value);
  // Reallocate to n cells (0 .. kMaxCellId), zero-filling new cells.
  void SetSwitchCount(int32_t n);
  void SetVariableCount(int32_t n);

  // --- Music and sound.
  // Starts music (unless it is already playing and restart is false) and
  // applies its volume, tempo and balance.
  void PlayMusic(const TQelMusic& music, bool restart);
  void FadeOutMusic(int ms);
  void StopMusic();
  void PlaySound(const TQelSound& sound);
  // Preloads the four menu sounds (cursor, decision, cancel, buzzer), as a
  // reset does; again after the wave output was re-opened.
  void PreloadMenuSounds();
  // Effective slot values: the override when set, else the database's.
  const TQelMusic& SystemMusic(TSystemMusicSlot slot) const;
  const TQelSound& SystemSound(TSystemSoundSlot slot) const;
  uint8_t Transition(TTransitionSlot slot) const;
  // Overrides; a value equal to the database's empties the slot. The title
  // music has no setter (ignored).
  void SetSystemMusic(TSystemMusicSlot slot, const TQelMusic& music);
  void SetSystemSound(TSystemSoundSlot slot, const TQelSound& sound);
  void SetTransition(TTransitionSlot slot, uint8_t transition);
  // The stored override (empty file name or 255 for none).
  const TQelMusic& MusicOverride(TSystemMusicSlot slot) const;
  const TQelSound& SoundOverride(TSystemSoundSlot slot) const;
  uint8_t TransitionOverride(TTransitionSlot slot) const;

  // --- Graphics.
  void ChangeSystemGraphic(const std::string& name, int32_t stretch, int32_t font);
  // SystemGraphicName, or the database's when empty.
  const std::string& SystemGraphicFile() const;
  // Effective background mode (true tiled) and font.
  bool SystemGraphicTiled() const;
  int32_t SystemGraphicFont() const;
  // Reloads FaceSheet from FaceName, FaceIndex and FaceFlip. An index whose
  // cell lies outside the picture shows no face.
  void LoadFace();
  bool FaceVisible() const { return !FaceName.empty() && EventMessage; }
  // The loaded window skin, second system graphic, font and frame overlay;
  // nullptr without services.
  TQelSystemGraphic* Graphic() const;
  // True when FaceSheet holds a face cell.
  bool FaceLoaded() const { return FaceSheet.Width() > 0; }

 private:
  void ResetFields();
  void LoadSystemGraphic();
  TQelMusic& MusicSlot(TSystemMusicSlot slot);
  TQelSound& SoundSlot(TSystemSoundSlot slot);
  uint8_t& TransitionSlot(TTransitionSlot slot);

  TQelgSystemServices* Services = nullptr;
  const TQelSystem* DataBaseRecord = nullptr;
  bool Reading = false;

 public:
  // Override slots (empty file name or 255: use the database's).
  TQelMusic TitleMusicOverride;
  TQelMusic BattleMusicOverride;
  TQelMusic VictoryMusicOverride;
  TQelMusic InnMusicOverride;
  TQelMusic BoatMusicOverride;
  TQelMusic ShipMusicOverride;
  TQelMusic AirshipMusicOverride;
  TQelMusic GameOverMusicOverride;
  TQelSound CursorSoundOverride;
  TQelSound DecisionSoundOverride;
  TQelSound CancelSoundOverride;
  TQelSound BuzzerSoundOverride;
  TQelSound BattleStartSoundOverride;
  TQelSound EscapeSoundOverride;
  TQelSound EnemyAttackSoundOverride;
  TQelSound EnemyDamagedSoundOverride;
  TQelSound HeroDamagedSoundOverride;
  TQelSound EvasionSoundOverride;
  TQelSound EnemyDefeatedSoundOverride;
  TQelSound ItemUseSoundOverride;
  uint8_t TeleportEraseOverride = kNoTransition;
  uint8_t TeleportShowOverride = kNoTransition;
  uint8_t BattleStartEraseOverride = kNoTransition;
  uint8_t BattleStartShowOverride = kNoTransition;
  uint8_t BattleEndEraseOverride = kNoTransition;
  uint8_t BattleEndShowOverride = kNoTransition;
};
