// What the save container asks of the floors above, answered by what a test
// sets: a fixed clock, a header filler, and listeners that log their calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "files/SaveData.h"

struct TFixedSaveClock final : public TQelgSaveClock {
  explicit TFixedSaveClock(double time) : Time(time) {}
  double Now() override { return Time; }
  double Time;
};

struct TFakeSaveWorld final : public TQelgSaveWorld {
  std::function<void(TQelgSaveHeader&)> Fill;
  std::function<void(const TQelMapStartPosition&)> Start;
  void FillHeader(TQelgSaveHeader& header) override {
    if (Fill) Fill(header);
  }
  void StartNewGame(const TQelMapStartPosition& start) override {
    if (Start) Start(start);
  }
};

// Logs "reset", each chunk's ID and "finished".
struct TLoggingSaveListeners final : public TQelgSaveListeners {
  std::vector<std::string> Calls;
  void ResetExtra() override { Calls.push_back("reset"); }
  void ChunkLoaded(uint32_t id) override { Calls.push_back(std::to_string(id)); }
  void LoadFinished() override { Calls.push_back("finished"); }
  // The resets and finished loads, without the chunks.
  int Ends() const {
    int n = 0;
    for (const std::string& call : Calls) n += call == "reset" || call == "finished";
    return n;
  }
};
