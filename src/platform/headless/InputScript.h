// The scripted input of a headless run: which buttons are held in which
// display frames, turned into key and mouse events between frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

// One physical control a script line can hold, or the close of the window
// ("Close": one close event before the range's first frame, none on release).
struct TScriptControl {
  bool IsMouse = false;
  EKey Key = EKey::None;
  EMouseButton Mouse = EMouseButton::Left;
  bool IsClose = false;
};

// The text form, one line each: "FIRST[-LAST] BUTTON[,BUTTON...]", frames
// counting from 0 and LAST inclusive; blank lines and lines starting with '#'
// are skipped. A key held by overlapping ranges stays down until the last of
// them ends; adjacent ranges (0-5 and 6-9) are two presses, the key going up
// and down again between frames 5 and 6.
class TInputScript {
 public:
  struct TRange {
    uint64_t First = 0, Last = 0;
    std::vector<TScriptControl> Controls;
  };

  // Raises EKestrelError "input line N: ..." for a malformed line.
  explicit TInputScript(const std::string& text);

  const std::vector<TRange>& Ranges() const { return Parsed; }

  // Events that make the controls held in frame 0 down before it starts.
  void StartEvents(std::vector<TPlatformEvent>& out);
  // Events due after display frame `frame`: releases of ranges ending at it,
  // then presses of ranges starting at frame + 1. Frames must come in order;
  // skipped frames are caught up.
  void EventsAfterFrame(uint64_t frame, std::vector<TPlatformEvent>& out);

  // Looks a button name up; false when there is no such button.
  static bool ControlByName(const std::string& name, TScriptControl& control);

 private:
  struct TChange {
    uint64_t Before;  // the change happens before this frame starts
    bool Press;       // releases sort before presses at the same boundary
    size_t Slot;
  };

  size_t SlotOf(const TScriptControl& control) const;
  void ApplyUntil(uint64_t boundary, std::vector<TPlatformEvent>& out);

  std::vector<TRange> Parsed;
  std::vector<TChange> Changes;  // sorted by (Before, Press)
  size_t NextChange = 0;
  std::vector<int> HoldCount;    // per slot: keys by EKey value, the two mouse buttons, the close
};
