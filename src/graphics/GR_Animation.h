// Battle animations on screen: the picture of one animation held twice
// (plain, and with every cell mirrored in place), the per-frame flash and
// shake requests derived from its timing entries, the drawing of one frame
// around a centre and the sounds of one frame.
//
// The graphic keeps no time. Whoever plays the animation counts game frames
// and asks for frame counter div 2, so each animation frame lasts two game
// frames; TQelAnimationPlayer holds those rules for every kind of player
// (the two sides of a battle, the map animation, hero poses).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/VesperSheet.h"

class TVesperBoard;
class TQelAnimationItem;

class TQelAnimationGraphic {
 public:
  // Flash colour and level, 0 .. 31 each; all zero is no flash.
  struct TFlashEntry {
    int32_t Red = 0;
    int32_t Green = 0;
    int32_t Blue = 0;
    int32_t Level = 0;
    friend bool operator==(const TFlashEntry&, const TFlashEntry&) = default;
  };
  // Shake requests of the shake table.
  static constexpr uint16_t kShakeNone = 0, kShakeTargets = 1, kShakeScreen = 2;
  // Entries of the tables beyond the last frame.
  static constexpr int32_t kTableSlack = 10;

  TQelAnimationGraphic();
  TQelAnimationGraphic(const TQelAnimationGraphic&) = delete;
  TQelAnimationGraphic& operator=(const TQelAnimationGraphic&) = delete;

  // Shows animation (nullptr for none): loads its picture when the file
  // name differs from the loaded one (raising the picture error) and
  // rebuilds the tables; noEffects leaves them without flash and shake.
  void SetAnimation(const TQelAnimationItem* animation, bool mirrored, bool noEffects);
  // Blanks both pictures and forgets the loaded file; the record stays.
  void ClearAnimation();

  // Every visible cell of the frame around (x, y), with the frame's screen
  // flash; the flashed form adds a flash of the cells' own. Frame indices
  // outside the animation draw nothing.
  void DrawAnimationFrame(TVesperBoard& board, int x, int y, int32_t frameIndex, bool large);
  void DrawAnimationFrameFlashed(TVesperBoard& board, int x, int y, int32_t frameIndex, int32_t flashRed,
                                 int32_t flashGreen, int32_t flashBlue, double flashLevel, bool large);
  void DrawAnimationCell(TVesperBoard& board, int x, int y, int32_t frameIndex, int32_t cellIndex,
                         bool withScreenFlash, bool large);
  void DrawAnimationCellFlashed(TVesperBoard& board, int x, int y, int32_t frameIndex, int32_t cellIndex,
                                int32_t flashRed, int32_t flashGreen, int32_t flashBlue, double flashLevel,
                                bool withScreenFlash, bool large);
  // The sheet's screen colour takes the frame's screen flash; an index
  // outside the tables resets it.
  void ApplyScreenFlash(TVesperSheet& sheet, int32_t frameIndex) const;
  // Plays the sound of every timing entry of frame frameIndex + 1.
  void PlayTimingSounds(int32_t frameIndex) const;

  // Table look-ups; an index outside the tables gives no flash, no shake.
  TFlashEntry GetTargetFlash(int32_t frameIndex) const;
  TFlashEntry GetScreenFlash(int32_t frameIndex) const;
  uint16_t GetShake(int32_t frameIndex) const;
  // 0 without timing entries, else min(20, Frame of the last entry).
  int32_t EffectLength() const;
  // The frames of the animation shown (0 for none).
  int32_t FrameCount() const;

  const TQelAnimationItem* Animation() const { return FAnimation; }
  const std::string& LoadedFile() const { return FLoadedFile; }
  const TVesperSheet& Sheet() const { return FSheet; }
  const TVesperSheet& MirroredSheet() const { return FMirroredSheet; }

  // 1 draws the mirrored picture with horizontal offsets negated.
  int32_t Mirrored = 0;

 private:
  void LoadPictures(const std::string& name);
  void BuildTables(bool noEffects);
  void DrawCell(TVesperBoard& board, int x, int y, int32_t frameIndex, int32_t cellIndex, const TFlashEntry* own,
                bool withScreenFlash, bool large);

  const TQelAnimationItem* FAnimation = nullptr;
  std::string FLoadedFile;
  TVesperSheet FSheet;
  TVesperSheet FMirroredSheet;
  std::vector<TFlashEntry> FTargetFlash;
  std::vector<TFlashEntry> FScreenFlash;
  std::vector<uint16_t> FShakeTable;
};

// What a player's animation acts on each frame. Each kind of player
// answers for its own targets: a battle side flashes and shakes its
// battlers, the map animation its one character.
class TQelAnimationTargets {
 public:
  virtual ~TQelAnimationTargets() = default;
  // The screen flash of this frame (a zero entry switches a flash off).
  virtual void FlashScreen(const TQelAnimationGraphic::TFlashEntry& flash) = 0;
  // The targets' own flash of this frame.
  virtual void FlashTargets(const TQelAnimationGraphic::TFlashEntry& flash) = 0;
  // A shake request of this frame (kShakeTargets or kShakeScreen).
  virtual void Shake(uint16_t request) = 0;
};

// The playing rules every player follows: counter, end, per-frame effects
// and the sounds on the second game frame of each animation frame.
class TQelAnimationPlayer {
 public:
  // Strength, speed and frames of the shakes a battle animation asks for.
  static constexpr int32_t kShakeStrength = 3;
  static constexpr int32_t kShakeSpeed = 4;
  static constexpr int32_t kShakeFrames = 30;

  // Starts animation (looked up by the caller): counter 0, playing. An
  // animation without frames does not start. With effectsOnly the player
  // is never drawn and also ends after EffectLength frames.
  void Start(int32_t animationId, int32_t target, const TQelAnimationItem* animation, bool mirrored,
             bool noEffects, bool effectsOnly = false);
  // One game frame: counter + 1, the end, and while playing the frame's
  // flashes, shakes (when shakes is set) and sounds through targets.
  void Update(TQelAnimationTargets& targets, bool shakes) {
    Step(Graphic, Counter, Playing, EffectsOnly, targets, shakes);
  }
  // The same rules over state kept elsewhere (the screen saves its own).
  static void Step(const TQelAnimationGraphic& graphic, int32_t& counter, bool& playing, bool effectsOnly,
                   TQelAnimationTargets& targets, bool shakes);
  // The frame shown now (counter div 2).
  int32_t FrameIndex() const { return Counter / 2; }
  // True while playing a drawable animation.
  bool Visible() const { return Playing && !EffectsOnly && AnimationId > 0; }
  // Draws the frame shown now centred on (x, y) while Visible.
  void Draw(TVesperBoard& board, int x, int y);
  void Stop() { Playing = false; }

  int32_t AnimationId = 0;
  int32_t Target = 0;
  int32_t Counter = 0;
  bool Playing = false;
  bool EffectsOnly = false;
  TQelAnimationGraphic Graphic;
};
