/*
 * Hands every caller the same hook table, built on first use.
 */
#include "script/ScriptSceneHooks.h"

TQelgScriptSceneHooks& ScriptSceneHooks() {
  static TQelgScriptSceneHooks hooks;
  return hooks;
}
