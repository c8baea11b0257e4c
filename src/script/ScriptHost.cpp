/*
 * Supplies the default answers of the script host by passing each call on to the registered
 * singletons. The window, message pool, input and database are looked up anew on each call, and
 * while one is absent its queries give 0, false or an empty result and its commands do nothing.
 * System and Party have no such check and need their objects to be there. SetScriptHost replaces
 * this default with another host for callers of ScriptHost.
 */
#include "script/ScriptHost.h"

#include "audio/AudioHarmony.h"
#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "database/EventCommands.h"
#include "input/MultiInput.h"
#include "platform/Platform.h"
#include "platform/Errors.h"
#include "shell/GameConfig.h"
#include "shell/Singletons.h"
#include "windows/MessageWindow.h"
#include "windows/WindowsAccess.h"
#include "world/QelgSystem.h"

namespace {

TQelMessageWindow* Window() { return HasQelMessageWindow() ? &QelMessageWindow() : nullptr; }
TMultiInput* Input() { return HasMultiInput() ? &MultiInput() : nullptr; }

constexpr int32_t kCurrencyChunk = 95;

}  // namespace

TQelgScriptHost* script_detail::RegisteredHost = nullptr;

TQelgScriptHost& script_detail::FallbackHost() {
  static TQelgScriptHost fallback;
  return fallback;
}

// Only the pointer is stored, so the host must stay alive until another one or nullptr is set.
void SetScriptHost(TQelgScriptHost* host) { script_detail::RegisteredHost = host; }

// The leading :: picks the free function of the same name; without it the method would call itself
// without end.
bool TQelgScriptHost::MusicLooped() { return ::MusicLooped(); }
int32_t TQelgScriptHost::MusicPosition() { return ::MusicPosition(); }

TQelgSystem& TQelgScriptHost::System() { return QelgSystem(); }
TQelgPartyInfo& TQelgScriptHost::Party() { return QelgPartyInfo(); }
const TQelCommonEvent* TQelgScriptHost::CommonEvents() { return HasDataBase() ? &DataBase().CommonEvent : nullptr; }

bool TQelgScriptHost::MessageShown() { return Window() && Window()->HasImage(); }
int32_t TQelgScriptHost::MessageCloseFrame() { return Window() ? Window()->CloseFrame : 0; }
bool TQelgScriptHost::MessageWasOpen() { return Window() && Window()->WasOpen; }
int32_t TQelgScriptHost::MessageLineCount() { return Window() ? Window()->LineCount() : 0; }
void TQelgScriptHost::OpenMessage() {
  if (Window()) Window()->OpenMessage();
}
void TQelgScriptHost::AddMessageLine(const std::string& text) {
  if (Window()) Window()->AddLine(text);
}
void TQelgScriptHost::AddChoice(const std::string& text) {
  if (Window()) Window()->AddChoice(text);
}
void TQelgScriptHost::CloseMessage() {
  // A window that shows nothing is left alone, so no closing starts for it.
  if (Window() && Window()->HasImage()) Window()->Close();
}
// The window gets the address of the cell, not its value, so the cell must live until the choice
// is made.
void TQelgScriptHost::SetChoiceTarget(uint8_t* cell, int32_t cancelChoice) {
  if (!Window()) return;
  Window()->ChoiceResult = cell;
  Window()->CancelChoice = cancelChoice;
}
void TQelgScriptHost::SetNumberInput(int32_t digits, int32_t variable) {
  if (Window()) Window()->SetNumberInput(digits, variable);
}
bool TQelgScriptHost::PriceCheck() { return Window() && Window()->PriceCheck; }
int32_t TQelgScriptHost::Price() { return Window() ? Window()->Price : 0; }
// The price is stored even when the check is switched off.
void TQelgScriptHost::SetPriceCheck(bool on, int32_t price) {
  if (!Window()) return;
  Window()->PriceCheck = on;
  Window()->Price = price;
}
int32_t TQelgScriptHost::PoolCount() { return HasQelMessagePool() ? QelMessagePool().Count() : 0; }
// The empty string also stands for a missing pool, so only PoolCount tells whether a text is
// waiting.
std::string TQelgScriptHost::PoolTakeFirst() { return HasQelMessagePool() ? QelMessagePool().TakeFirst() : std::string(); }

uint32_t TQelgScriptHost::KeysTriggered() { return Input() ? Input()->Triggered() : 0; }
uint32_t TQelgScriptHost::KeysHeld() { return Input() ? Input()->State() : 0; }
int32_t TQelgScriptHost::KeyDirection() { return Input() ? Input()->Direction() : 0; }
void TQelgScriptHost::UpdateInput() {
  if (Input()) Input()->Update();
}
// Test play is asked first: in a normal game F10 has no effect here.
bool TQelgScriptHost::EndScriptKeyHeld() { return TestPlayMode() && Input() && Input()->KeyHeld(EKey::F10); }

std::vector<std::string> TQelgScriptHost::InnTerms(int32_t style) {
  if (!HasDataBase()) return {};
  const auto terms = DataBase().Vocabulary.InnTerms(style);
  if (!terms) return {};
  std::vector<std::string> out;
  // Terms count from 1 but the vector from 0, so term 1 lands at index 0 and the last one at Size
  // - 1.
  for (int32_t i = 1; i <= TQelVocabularyInn::Size; ++i) out.push_back(terms->Term(i));
  return out;
}

std::string TQelgScriptHost::CurrencyUnit() {
  return HasDataBase() ? DataBase().Vocabulary.Term(kCurrencyChunk) : std::string();
}
