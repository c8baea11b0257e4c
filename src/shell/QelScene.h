// The base of every scene: the two screens a transition runs between, the
// frame helper that respects the lag rule, fades, the encounter flash and the
// screen transitions 0 to 20.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "shell/SceneHost.h"
#include "shell/TransitionKinds.h"

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;

// A 320 x 240 RGB565 picture held by a scene for its transitions.
class TScreenImage {
 public:
  TScreenImage();
  uint16_t* Row(int y) { return Pixels->data() + y * kScreenWidth; }
  const uint16_t* Row(int y) const { return Pixels->data() + y * kScreenWidth; }
  uint16_t Pixel(int x, int y) const { return Row(y)[x]; }
  void Clear();
  void CopyFrom(const TBoardView& board);
  void CopyTo(const TBoardView& board) const;
  TBoardView View() { return {Pixels->data(), kScreenWidth}; }

 private:
  std::unique_ptr<std::array<uint16_t, kScreenWidth * kScreenHeight>> Pixels;
};

class TQelScene {
 public:
  TQelScene() = default;
  virtual ~TQelScene() = default;
  TQelScene(const TQelScene&) = delete;
  TQelScene& operator=(const TQelScene&) = delete;

  // Returns the scene to its just-created state; the base clears both screens.
  virtual void Reset();
  // Renders the scene onto the display board.
  virtual void Draw() = 0;

  // Draw and present unless the display is lagging, then wait for the next
  // frame. False when the frame loop is being left (see TSceneHost).
  bool DrawFrame();
  // The fades, the flash and the transitions return at once when the frame
  // loop is being left, skipping their closing draw and input polls.
  void FadeIn(double step);
  void FadeOut(double step);
  // type: a transition kind (trFade ... trNone).
  void ShowScreen(int type);
  void EraseScreen(int type);
  // Two white flashes.
  void FlashScreen();

  // True when the display is MaxLag div 2 or more frames behind.
  static bool Lagging();
  // True while a reset or the end of the program is pending: a scene routine
  // that ran a fade, a flash, a transition or a frame returns at once.
  static bool Leaving();

  TScreenImage OldScreen;
  TScreenImage NewScreen;

 protected:
  // Runs transition `type` from OldScreen to NewScreen on the display board.
  void Transition(bool showing, int type);
  void PollTwice();

 private:
  void CrossFade();
  void IncrementalStep(int type, int i, bool showing, const TBoardView& d);
  void FullRedrawStep(int type, int i, bool showing, const TBoardView& d);
  void PrepareDissolve(int type);

  std::array<uint16_t, 4800> DissolveOrder{};
  std::array<int, kScreenWidth> ColumnMap{};
  std::array<int, kScreenHeight> RowMap{};
};
