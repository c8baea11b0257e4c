// What the field asks of the floors above, answered by what a test sets.
#pragma once

#include <functional>

#include "scenes/FieldScene.h"

struct TFakeFieldServices final : public TFieldSceneServices, public TFieldEventPass {
  std::function<void()> OnCommonEvents;
  std::function<void()> OnMapEvents;
  int MapChanges = 0;

  void ParallelCommonEvents() override {
    if (OnCommonEvents) OnCommonEvents();
  }
  void UpdateMapEvents() override {
    if (OnMapEvents) OnMapEvents();
  }
  void MapChanged() override { ++MapChanges; }
};
