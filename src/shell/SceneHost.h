// What the scene base needs from the floors above it: the display board, the
// frame pacing, the input poll and the current scene number. The composition
// root implements it over the display object, the application's frame loop,
// the input object and the system state; tests implement it over plain memory.
//
// Every frame loop inside a scene waits through WaitFrame. When it returns
// false a reset or the end of the program is pending: the loop returns at
// once, without drawing, presenting or polling, and so does every scene
// routine around it (they check Leaving), back to the application's loop.
#pragma once

#include <cstddef>
#include <cstdint>

// A view of a 320 x 240 RGB565 board; Pitch is in pixels and may be negative.
struct TBoardView {
  uint16_t* Pixels = nullptr;
  std::ptrdiff_t Pitch = 0;
  uint16_t* Row(int y) const { return Pixels + y * Pitch; }
};

struct TScreenPoint {
  int X = 0, Y = 0;
};

class TSceneHost {
 public:
  virtual ~TSceneHost() = default;
  virtual TBoardView DisplayBoard() = 0;
  virtual int Brightness() const = 0;
  virtual void SetBrightness(int brightness) = 0;
  virtual void Present() = 0;
  // Waits for the next frame; false when the waiting loop is to be left at once.
  [[nodiscard]] virtual bool WaitFrame() = 0;
  // True while a reset or the end of the program is pending.
  virtual bool Leaving() const = 0;
  virtual int FramesBehind() = 0;
  virtual int MaxLag() const = 0;
  // Takes one input sample.
  virtual void PollInput() = 0;
  virtual int SceneNumber() const = 0;
};

TSceneHost& SceneHost();
void SetSceneHost(TSceneHost* host);  // non-owning; nullptr to detach

// The hero's position on screen: the centre of the zoom transition on the
// map.
class THeroScreenPosition {
 public:
  virtual ~THeroScreenPosition() = default;
  virtual TScreenPoint HeroPosition() = 0;
};

// Non-owning; nullptr to detach. Without a source the screen centre is used.
void SetHeroScreenPosition(THeroScreenPosition* source);
bool HasHeroScreenPosition();
TScreenPoint HeroScreenPosition();
