// The commands of messages and questions, flow control, switches,
// variables, timers, money and items.
#pragma once

#include <cstdint>
#include <functional>

#include "script/Scripter.h"

// Hands every handler of this family to add (code, handler); add is the
// registering table's callback.
void AddCoreScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add);

// The value a variable operation stores: operation op on value with the
// operand (division and remainder by 0 use 1), limited to seven digits.
int32_t ApplyVariableOperation(int32_t value, int32_t op, int32_t operand);
