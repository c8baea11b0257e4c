/*
 * Keeps two non-owning pointers, one to the field and battle services and one to the called
 * scenes, and falls back to a do-nothing object while a pointer is null, so callers get a valid
 * reference either way.
 */
#include "script/ScriptScenes.h"

#include "windows/MessageWindow.h"
#include "windows/WindowsAccess.h"

namespace {

class TNoSceneCalls final : public TQelgSceneCalls {
 public:
  bool HasScene(uint8_t) override { return false; }
  void SetUpShop(const TQelgShopSetup&) override {}
  void SetUpNameEntry(const TQelgNameEntrySetup&) override {}
  void SetUpSaveFile(bool) override {}
};

TQelgScriptScenes* gScenes = nullptr;
TQelgSceneCalls* gCalls = nullptr;

}  // namespace

void TQelgScriptScenesAlone::HideMessage() {
  if (HasQelMessageWindow()) QelMessageWindow().Hide();
}

TQelgScriptScenes& ScriptScenes() {
  static TQelgScriptScenesAlone alone;
  return gScenes != nullptr ? *gScenes : alone;
}
void SetScriptScenes(TQelgScriptScenes* scenes) { gScenes = scenes; }
// ScriptScenes never shows whether its answer was registered; this does.
bool HasScriptScenes() { return gScenes != nullptr; }

TQelgSceneCalls& SceneCalls() {
  static TNoSceneCalls alone;
  return gCalls != nullptr ? *gCalls : alone;
}
void SetSceneCalls(TQelgSceneCalls* calls) { gCalls = calls; }
bool HasSceneCalls() { return gCalls != nullptr; }
