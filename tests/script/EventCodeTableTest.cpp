// Every command the interpreter dispatches has a row in the code list.
#include <gtest/gtest.h>

#include "database/EventCodes.h"
#include "script/Scripter.h"

namespace {

TEST(EventCodeTable, EveryRegisteredCommandIsListed) {
  int registered = 0;
  for (int32_t code = 0; code < 32768; ++code) {
    if (ScriptCommand(code) == nullptr) continue;
    ++registered;
    EXPECT_NE(FindEventCode(code), nullptr) << "command " << code << " has no row in the code list";
  }
  EXPECT_GT(registered, 80);  // the registry was really filled
}

}  // namespace
