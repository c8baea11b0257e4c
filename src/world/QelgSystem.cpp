/*
 * Holds the game-wide state that is saved: switches, variables, message and face settings, the
 * current music, and the project's sounds, music and transitions as changed during play. A
 * changeable setting is an override over the database's system record: an empty name or
 * kNoTransition means that the database value counts, and the setters store that mark again when
 * the new value equals the default. Lookups such as SystemSound join the two layers, and playing
 * and loading go through Services, which may be null; the state is then still kept, but nothing is
 * heard or loaded. Menu sounds are preloaded, so a change to one has to release the old file and
 * preload the new one.
 */
#include "world/QelgSystem.h"

#include <algorithm>

#include "database/DataBaseAccess.h"
#include "database/QelSystem.h"
#include "world/QelgSystemServices.h"

namespace {

using C = TQelgSystem;

// The slot number is the index into both this table and the defaults below, so the two must list
// their entries in the same order as the slot enum. A swapped pair would make a slot fall back to
// another slot's database music.
constexpr TQelMusic C::*kMusicOverrides[TQelgSystem::kMusicSlots] = {
    &C::BattleMusicOverride, &C::VictoryMusicOverride, &C::InnMusicOverride,      &C::BoatMusicOverride,
    &C::ShipMusicOverride,   &C::AirshipMusicOverride, &C::GameOverMusicOverride, &C::TitleMusicOverride,
};
constexpr TQelMusic TQelSystem::*kMusicDefaults[TQelgSystem::kMusicSlots] = {
    &TQelSystem::BattleMusic, &TQelSystem::VictoryMusic, &TQelSystem::InnMusic,      &TQelSystem::BoatMusic,
    &TQelSystem::ShipMusic,   &TQelSystem::AirshipMusic, &TQelSystem::GameOverMusic, &TQelSystem::TitleMusic,
};
// The first kMenuSounds entries must stay the menu sounds, because the preloading loops and
// SetSystemSound pick them by slot number alone.
constexpr TQelSound C::*kSoundOverrides[TQelgSystem::kSoundSlots] = {
    &C::CursorSoundOverride,       &C::DecisionSoundOverride,    &C::CancelSoundOverride,
    &C::BuzzerSoundOverride,       &C::BattleStartSoundOverride, &C::EscapeSoundOverride,
    &C::EnemyAttackSoundOverride,  &C::EnemyDamagedSoundOverride, &C::HeroDamagedSoundOverride,
    &C::EvasionSoundOverride,      &C::EnemyDefeatedSoundOverride, &C::ItemUseSoundOverride,
};
constexpr TQelSound TQelSystem::*kSoundDefaults[TQelgSystem::kSoundSlots] = {
    &TQelSystem::CursorSound,      &TQelSystem::DecisionSound,    &TQelSystem::CancelSound,
    &TQelSystem::BuzzerSound,      &TQelSystem::BattleStartSound, &TQelSystem::EscapeSound,
    &TQelSystem::EnemyAttackSound, &TQelSystem::EnemyDamageSound, &TQelSystem::HeroDamageSound,
    &TQelSystem::EvasionSound,     &TQelSystem::EnemyDeathSound,  &TQelSystem::ItemSound,
};
constexpr uint8_t C::*kTransitionOverrides[TQelgSystem::kTransitionSlots] = {
    &C::TeleportEraseOverride,    &C::TeleportShowOverride,  &C::BattleStartEraseOverride,
    &C::BattleStartShowOverride,  &C::BattleEndEraseOverride, &C::BattleEndShowOverride,
};
constexpr uint8_t TQelSystem::*kTransitionDefaults[TQelgSystem::kTransitionSlots] = {
    &TQelSystem::TeleportEraseTransition,    &TQelSystem::TeleportShowTransition,
    &TQelSystem::BattleStartEraseTransition, &TQelSystem::BattleStartShowTransition,
    &TQelSystem::BattleEndEraseTransition,   &TQelSystem::BattleEndShowTransition,
};

// The four sounds the menus play; the audio facade keeps them loaded.
constexpr int kMenuSounds = 4;

// Brings a slot outside the table to the nearest end: with a count of 12, slot -1 gives 0 and slot
// 20 gives 11. Lookups therefore always reach an entry.
size_t Index(int slot, int count) { return static_cast<size_t>(std::clamp(slot, 0, count - 1)); }

// The setters use these checks to ignore a bad slot; clamping there would overwrite the first or
// last setting instead.
bool ValidMusic(TSystemMusicSlot slot) {
  return static_cast<int>(slot) >= 0 && static_cast<int>(slot) < TQelgSystem::kMusicSlots;
}
bool ValidSound(TSystemSoundSlot slot) {
  return static_cast<int>(slot) >= 0 && static_cast<int>(slot) < TQelgSystem::kSoundSlots;
}
bool ValidTransition(TTransitionSlot slot) {
  return static_cast<int>(slot) >= 0 && static_cast<int>(slot) < TQelgSystem::kTransitionSlots;
}

// Sets a flag for the lifetime of the guard.
class TFlagGuard {
 public:
  explicit TFlagGuard(bool& flag) : Flag(flag) { Flag = true; }
  // Runs also when an exception leaves the scope, so the flag cannot stay set after a failed read.
  // It writes false and not the earlier value, so two guards on one flag must not be nested.
  ~TFlagGuard() { Flag = false; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& Flag;
};

}  // namespace

// Only the fields are set here; Reset would also go on to the graphics and sounds.
TQelgSystem::TQelgSystem() {
  FaceSheet.Transparent = true;
  ResetFields();
}

const TBinding& TQelgSystem::Binding() const {
  // Built once, at the first call, and shared by every record. The transition fields default to
  // kNoTransition, so a reset makes them follow the database.
  static const TBinding binding = TBindingOf<C>()
      .Fixed(1, "Scene", &C::SceneNumber)
      .Int(11, "FrameCount", &C::FrameCounter, 0)
      .String(21, "SystemGraphicName", &C::SystemGraphicName)
      .Int(22, "MessageStretch", &C::MessageStretch, 0)
      .Int(23, "FontChoice", &C::FontChoice, 0)
      .Int(31, "SwitchCount", &C::SwitchCount, 0)
      .Dynamic(32, "Switches", &C::Switches)
      .Int(33, "VariableCount", &C::VariableCount, 0)
      .Dynamic(34, "Variables", &C::Variables)
      .Int(41, "MessageTransparent", &C::MessageTransparent, 0)
      .Int(42, "MessagePosition", &C::MessagePosition, 2)
      .Bool(43, "MessageAvoidHero", &C::MessageAvoidHero, true)
      .Bool(44, "MessageKeepEventsMoving", &C::MessageKeepEventsMoving, false)
      .String(51, "FaceName", &C::FaceName)
      .Int(52, "FaceIndex", &C::FaceIndex, 0)
      .Int(53, "FaceRight", &C::FaceRight, 0)
      .Bool(54, "FaceFlip", &C::FaceFlip, false)
      .Bool(55, "EventMessage", &C::EventMessage, false)
      .Bool(61, "MusicStopped", &C::MusicStopped, false)
      .Sub(71, "TitleMusicOverride", &C::TitleMusicOverride)
      .Sub(72, "BattleMusicOverride", &C::BattleMusicOverride)
      .Sub(73, "VictoryMusicOverride", &C::VictoryMusicOverride)
      .Sub(74, "InnMusicOverride", &C::InnMusicOverride)
      .Sub(75, "CurrentMusic", &C::CurrentMusic)
      .Sub(76, "VehicleReturnMusic", &C::VehicleReturnMusic)
      .Sub(77, "BattleReturnMusic", &C::BattleReturnMusic)
      .Sub(78, "MemorisedMusic", &C::MemorisedMusic)
      .Sub(79, "BoatMusicOverride", &C::BoatMusicOverride)
      .Sub(80, "ShipMusicOverride", &C::ShipMusicOverride)
      .Sub(81, "AirshipMusicOverride", &C::AirshipMusicOverride)
      .Sub(82, "GameOverMusicOverride", &C::GameOverMusicOverride)
      .Sub(91, "CursorSoundOverride", &C::CursorSoundOverride)
      .Sub(92, "DecisionSoundOverride", &C::DecisionSoundOverride)
      .Sub(93, "CancelSoundOverride", &C::CancelSoundOverride)
      .Sub(94, "BuzzerSoundOverride", &C::BuzzerSoundOverride)
      .Sub(95, "BattleStartSoundOverride", &C::BattleStartSoundOverride)
      .Sub(96, "EscapeSoundOverride", &C::EscapeSoundOverride)
      .Sub(97, "EnemyAttackSoundOverride", &C::EnemyAttackSoundOverride)
      .Sub(98, "EnemyDamagedSoundOverride", &C::EnemyDamagedSoundOverride)
      .Sub(99, "HeroDamagedSoundOverride", &C::HeroDamagedSoundOverride)
      .Sub(100, "EvasionSoundOverride", &C::EvasionSoundOverride)
      .Sub(101, "EnemyDefeatedSoundOverride", &C::EnemyDefeatedSoundOverride)
      .Sub(102, "ItemUseSoundOverride", &C::ItemUseSoundOverride)
      .Fixed(111, "TeleportEraseOverride", &C::TeleportEraseOverride, kNoTransition)
      .Fixed(112, "TeleportShowOverride", &C::TeleportShowOverride, kNoTransition)
      .Fixed(113, "BattleStartEraseOverride", &C::BattleStartEraseOverride, kNoTransition)
      .Fixed(114, "BattleStartShowOverride", &C::BattleStartShowOverride, kNoTransition)
      .Fixed(115, "BattleEndEraseOverride", &C::BattleEndEraseOverride, kNoTransition)
      .Fixed(116, "BattleEndShowOverride", &C::BattleEndShowOverride, kNoTransition)
      .Bool(121, "TeleportAllowed", &C::TeleportAllowed, true)
      .Bool(122, "EscapeAllowed", &C::EscapeAllowed, true)
      .Bool(123, "SaveAllowed", &C::SaveAllowed, true)
      .Bool(124, "MenuAllowed", &C::MenuAllowed, true)
      .String(125, "BattleBackgroundName", &C::BattleBackgroundName)
      .Int(131, "SaveCount", &C::SaveCount, 0)
      .Int(132, "LastSaveSlot", &C::LastSaveSlot, 1)
      .Bool(140, "WaitGauges", &C::WaitGauges, false)
      .Build();
  return binding;
}

// A record set in DataBaseRecord wins over the loaded database, and a default-built one serves
// when there is neither, so callers can use the reference without a check.
const TQelSystem& TQelgSystem::DataBaseSystem() const {
  if (DataBaseRecord != nullptr) return *DataBaseRecord;
  if (HasDataBase()) return QelSystem();
  static const TQelSystem builtIn;
  return builtIn;
}

void TQelgSystem::ResetFields() {
  TCatalogBaseItem::Reset();
  // Override slots are empty, not "(OFF)": an empty slot follows the database.
  for (TQelMusic C::*slot : kMusicOverrides) (this->*slot).FileName.clear();
  for (TQelSound C::*slot : kSoundOverrides) (this->*slot).FileName.clear();
  // This field is not in the binding, so the general reset does not reach it.
  BattleBackgroundTerrain = 0;
}

void TQelgSystem::Reset() {
  ResetFields();
  // While Read is running, a reset touches the fields only; Read loads the graphics and swaps the
  // sounds itself once the new values are in.
  if (Reading) return;
  if (Services != nullptr) {
    LoadSystemGraphic();
    PreloadMenuSounds();
  }
  LoadFace();
}

void TQelgSystem::Read(TStreamReader& stream) {
  // The names are copied because the read overwrites the fields they come from. They are the
  // effective names, override or database, and so the ones that were preloaded.
  std::array<std::string, kMenuSounds> held;
  for (int i = 0; i < kMenuSounds; ++i) held[static_cast<size_t>(i)] = SystemSound(static_cast<TSystemSoundSlot>(i)).FileName;
  {
    TFlagGuard guard(Reading);
    TCatalogBaseItem::Read(stream);
  }
  if (Services != nullptr) {
    LoadSystemGraphic();
    // Only the menu sounds the save changes are swapped.
    for (int i = 0; i < kMenuSounds; ++i) {
      const std::string& name = SystemSound(static_cast<TSystemSoundSlot>(i)).FileName;
      const std::string& old = held[static_cast<size_t>(i)];
      if (name == old) continue;
      // If a slot goes from "A" to "B", A is released and B preloaded. An empty or off name was
      // never preloaded, so it is left out on both sides.
      if (!old.empty() && old != kSoundOff) Services->ReleaseSound(old);
      if (!name.empty() && name != kSoundOff) Services->PreloadSound(name);
    }
  }
  LoadFace();
}

// The counts are taken from the buffers, whatever count the save itself gave, so that the two
// agree after a read.
void TQelgSystem::AfterRead() {
  SwitchCount = static_cast<int32_t>(std::min<size_t>(Switches.size(), INT32_MAX));
  VariableCount = static_cast<int32_t>(std::min<size_t>(Variables.size(), INT32_MAX));
}

// --- Switches and variables.

bool TQelgSystem::GetSwitch(int32_t id) const {
  // Numbers start at 1, so switch 1 is entry 0. A number beyond the count or the buffer reads as
  // off and does not enlarge anything.
  if (id < 1 || id > SwitchCount || static_cast<size_t>(id) > Switches.size()) return false;
  return Switches[static_cast<size_t>(id - 1)] != 0;
}

// Writing past the end enlarges the buffer: with 10 switches, setting number 15 makes 15, and 11
// to 14 are off. Numbers below 1 or above kMaxCellId are ignored, which also bounds the memory a
// write can ask for.
void TQelgSystem::SetSwitch(int32_t id, bool on) {
  if (id < 1 || id > kMaxCellId) return;
  // The buffer decides what exists, also in a record whose count and
  // buffer disagree (a broken save that failed to load half way).
  if (id > SwitchCount || static_cast<size_t>(id) > Switches.size()) SetSwitchCount(std::max(id, SwitchCount));
  Switches[static_cast<size_t>(id - 1)] = on ? 1 : 0;
}

int32_t TQelgSystem::GetVariable(int32_t id) const {
  if (id < 1 || id > VariableCount || static_cast<size_t>(id) > Variables.size()) return 0;
  return Variables[static_cast<size_t>(id - 1)];
}

void TQelgSystem::SetVariable(int32_t id, int32_t value) {
  if (id < 1 || id > kMaxCellId) return;
  // The larger of the two numbers is used so that growing never cuts the count: with a count of 20
  // but a buffer of 5, setting variable 8 gives a buffer of 20, not 8.
  if (id > VariableCount || static_cast<size_t>(id) > Variables.size()) SetVariableCount(std::max(id, VariableCount));
  Variables[static_cast<size_t>(id - 1)] = value;
}

// A smaller count drops the switches at the end for good; enlarging it again brings them back as
// off. A negative count empties the buffer.
void TQelgSystem::SetSwitchCount(int32_t n) {
  SwitchCount = std::clamp(n, 0, kMaxCellId);
  Switches.resize(static_cast<size_t>(SwitchCount), 0);
}

void TQelgSystem::SetVariableCount(int32_t n) {
  VariableCount = std::clamp(n, 0, kMaxCellId);
  Variables.resize(static_cast<size_t>(VariableCount), 0);
}

// --- Music and sound.

void TQelgSystem::PlayMusic(const TQelMusic& music, bool restart) {
  if (Services != nullptr) {
    // The same file goes on playing without a new start unless a restart is asked for or the music
    // was stopped. Volume, tempo and balance are applied in either case, so calling for the
    // current piece at volume 60 instead of 100 only makes it quieter.
    if (restart || MusicStopped || music.FileName != CurrentMusic.FileName) {
      if (music.IsOff()) {
        Services->StopMusic();
      } else {
        Services->PlayMusic(music.FileName);
        Services->MusicFadeIn(music.FadeIn);
      }
    }
    Services->MusicVolume(music.Volume);
    Services->MusicTempo(music.Tempo);
    Services->MusicBalance(music.Balance);
  }
  // This must come after the name comparison above, which needs the previous piece. The address
  // test covers a caller that passes CurrentMusic itself.
  if (&music != &CurrentMusic) CurrentMusic = music;
  MusicStopped = false;
  if (Services != nullptr) Services->ResetFrameClock();
}

// The music counts as stopped as soon as the fade begins, so a second fade does nothing and
// PlayMusic with the same file starts it afresh. CurrentMusic keeps its name and can still be
// saved or remembered.
void TQelgSystem::FadeOutMusic(int ms) {
  if (MusicStopped) return;
  if (Services != nullptr) Services->MusicFadeOut(ms);
  MusicStopped = true;
}

void TQelgSystem::StopMusic() {
  if (Services != nullptr) Services->StopMusic();
  MusicStopped = true;
}

void TQelgSystem::PlaySound(const TQelSound& sound) {
  if (sound.IsOff() || sound.FileName.empty() || Services == nullptr) return;
  Services->PlaySound(sound.FileName, sound.Volume, sound.Tempo, sound.Balance);
}

// Gives direct access to the override, so a value written here is not compared with the database
// default as in SetSystemMusic.
TQelMusic& TQelgSystem::MusicSlot(TSystemMusicSlot slot) {
  return this->*kMusicOverrides[Index(static_cast<int>(slot), kMusicSlots)];
}
// Writing a menu sound through this reference does not release or preload any file; SetSystemSound
// does both.
TQelSound& TQelgSystem::SoundSlot(TSystemSoundSlot slot) {
  return this->*kSoundOverrides[Index(static_cast<int>(slot), kSoundSlots)];
}
uint8_t& TQelgSystem::TransitionSlot(TTransitionSlot slot) {
  return this->*kTransitionOverrides[Index(static_cast<int>(slot), kTransitionSlots)];
}

const TQelMusic& TQelgSystem::MusicOverride(TSystemMusicSlot slot) const {
  return this->*kMusicOverrides[Index(static_cast<int>(slot), kMusicSlots)];
}
const TQelSound& TQelgSystem::SoundOverride(TSystemSoundSlot slot) const {
  return this->*kSoundOverrides[Index(static_cast<int>(slot), kSoundSlots)];
}
uint8_t TQelgSystem::TransitionOverride(TTransitionSlot slot) const {
  return this->*kTransitionOverrides[Index(static_cast<int>(slot), kTransitionSlots)];
}

// Only an empty name falls through to the database. A slot named "(OFF)" is an override like any
// other and hides the database's music.
const TQelMusic& TQelgSystem::SystemMusic(TSystemMusicSlot slot) const {
  const TQelMusic& own = MusicOverride(slot);
  if (!own.FileName.empty()) return own;
  return DataBaseSystem().*kMusicDefaults[Index(static_cast<int>(slot), kMusicSlots)];
}

const TQelSound& TQelgSystem::SystemSound(TSystemSoundSlot slot) const {
  const TQelSound& own = SoundOverride(slot);
  if (!own.FileName.empty()) return own;
  return DataBaseSystem().*kSoundDefaults[Index(static_cast<int>(slot), kSoundSlots)];
}

// Here the mark for no override is kNoTransition, as every other number counts as a chosen
// transition.
uint8_t TQelgSystem::Transition(TTransitionSlot slot) const {
  const uint8_t own = TransitionOverride(slot);
  if (own != kNoTransition) return own;
  return DataBaseSystem().*kTransitionDefaults[Index(static_cast<int>(slot), kTransitionSlots)];
}

void TQelgSystem::SetSystemMusic(TSystemMusicSlot slot, const TQelMusic& music) {
  // The title music cannot be changed through this call; its slot is only reset or read with the
  // record.
  if (!ValidMusic(slot) || slot == TSystemMusicSlot::Title) return;
  const TQelMusic& def = DataBaseSystem().*kMusicDefaults[static_cast<size_t>(slot)];
  TQelMusic& own = MusicSlot(slot);
  if (music == def) {
    // The reset brings the other values back to their defaults, and the name is then cleared
    // because only an empty name makes the slot follow the database.
    own.Reset();
    own.FileName.clear();
  } else if (&music != &own) {
    own = music;
  }
}

void TQelgSystem::SetSystemSound(TSystemSoundSlot slot, const TQelSound& sound) {
  if (!ValidSound(slot)) return;
  const bool menuSound = static_cast<int>(slot) < kMenuSounds && Services != nullptr;
  const auto held = [](const std::string& name) { return !name.empty() && name != kSoundOff; };
  // The old file has to be released before the slot changes, since SystemSound answers with the
  // new name afterwards. With database sound "A" and override "B", setting A releases B, empties
  // the slot and then preloads A through the same lookup.
  if (menuSound && held(SystemSound(slot).FileName)) Services->ReleaseSound(SystemSound(slot).FileName);
  const TQelSound& def = DataBaseSystem().*kSoundDefaults[static_cast<size_t>(slot)];
  TQelSound& own = SoundSlot(slot);
  if (sound == def) {
    own.Reset();
    own.FileName.clear();
  } else if (&sound != &own) {
    own = sound;
  }
  if (menuSound && held(SystemSound(slot).FileName)) Services->PreloadSound(SystemSound(slot).FileName);
}

void TQelgSystem::SetTransition(TTransitionSlot slot, uint8_t transition) {
  if (!ValidTransition(slot)) return;
  const uint8_t def = DataBaseSystem().*kTransitionDefaults[static_cast<size_t>(slot)];
  // If the default is 3, setting 3 stores kNoTransition and setting 5 stores 5.
  TransitionSlot(slot) = transition == def ? kNoTransition : transition;
}

void TQelgSystem::PreloadMenuSounds() {
  if (Services == nullptr) return;
  for (int i = 0; i < kMenuSounds; ++i) {
    const std::string& name = SystemSound(static_cast<TSystemSoundSlot>(i)).FileName;
    if (!name.empty() && name != kSoundOff) Services->PreloadSound(name);
  }
}

// --- Graphics.

void TQelgSystem::ChangeSystemGraphic(const std::string& name, int32_t stretch, int32_t font) {
  const TQelSystem& db = DataBaseSystem();
  // Name, stretch and font are stored or dropped as one group. A change of the font alone
  // therefore stores the name too, which the getters below need to see that an override exists.
  if (name != db.SystemGraphic || stretch != db.SystemGraphicOption1 || font != db.SystemGraphicOption2) {
    SystemGraphicName = name;
    MessageStretch = stretch;
    FontChoice = font;
  } else {
    SystemGraphicName.clear();
    MessageStretch = 0;
    FontChoice = 0;
  }
  LoadSystemGraphic();
}

const std::string& TQelgSystem::SystemGraphicFile() const {
  return SystemGraphicName.empty() ? DataBaseSystem().SystemGraphic : SystemGraphicName;
}

bool TQelgSystem::SystemGraphicTiled() const {
  // The name decides for the option as well: while it is empty, MessageStretch is not looked at,
  // even if it is not 0.
  return (SystemGraphicName.empty() ? DataBaseSystem().SystemGraphicOption1 : MessageStretch) != 0;
}

int32_t TQelgSystem::SystemGraphicFont() const {
  return SystemGraphicName.empty() ? DataBaseSystem().SystemGraphicOption2 : FontChoice;
}

// The result is null without services, so callers have to test it.
TQelSystemGraphic* TQelgSystem::Graphic() const { return Services != nullptr ? Services->Graphic() : nullptr; }

void TQelgSystem::LoadSystemGraphic() {
  if (Services == nullptr) return;
  const TQelSystem& db = DataBaseSystem();
  // An empty frame name is passed when the database turns the frame off, even if a frame picture
  // is set there.
  Services->LoadSystemGraphic(SystemGraphicFile(), db.SystemGraphic2, db.ShowFrame != 0 ? db.FramePicture : std::string(),
                              SystemGraphicTiled(), SystemGraphicFont());
}

void TQelgSystem::LoadFace() {
  FaceSheet.Transparent = true;
  // Emptied first, so that each early return below leaves no face rather than the previous one.
  FaceSheet.SetSize(0, 0);
  if (FaceName.empty() || Services == nullptr || FaceIndex < 0) return;
  TVesperSheet picture;
  Services->LoadPicture(picture, FaceName, "FaceSet");
  // Faces lie four to a row: index 6 is column 2, row 1. The 64-bit product keeps a very large
  // index from a save from overflowing before the bounds test.
  const int64_t x = static_cast<int64_t>(FaceIndex % 4) * kFaceSize;
  const int64_t y = static_cast<int64_t>(FaceIndex / 4) * kFaceSize;
  // A cell that starts outside the picture shows no face; one that runs
  // over its edge is cut at the edge.
  if (x >= picture.Width() || y >= picture.Height()) return;
  FaceSheet.SetSize(kFaceSize, kFaceSize);
  // Clearing matters for a face cut at the picture's edge, where the drawing does not fill the
  // whole square.
  FaceSheet.Clear();
  FaceSheet.Palette = picture.Palette;
  FaceSheet.Draw(0, 0, picture, TVesperRect::Sized(static_cast<int>(x), static_cast<int>(y), kFaceSize, kFaceSize));
  FaceSheet.UpdateColors();
  // Mirroring comes last because it turns the finished square, so a strip missing on the right
  // ends up on the left.
  if (FaceFlip) FaceSheet.MirrorHorizontal();
}
