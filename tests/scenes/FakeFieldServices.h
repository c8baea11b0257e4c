// What the field asks of the floors above, answered by what a test sets.
#pragma once

#include <functional>

#include "scenes/FieldScene.h"

struct TFakeFieldServices final : public TFieldSceneServices {
  std::function<void()> OnCommonEvents;
  int MapChanges = 0;

  void ParallelCommonEvents() override {
    if (OnCommonEvents) OnCommonEvents();
  }
  void MapChanged() override { ++MapChanges; }
};
