// Every typed lookup of the combat tables raises its own message for a
// missing entry and finds a present one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/QelAnimation.h"
#include "database/QelAnimation2.h"
#include "database/QelAttrib.h"
#include "database/QelBattle.h"
#include "database/QelCBAData.h"
#include "database/QelGround.h"
#include "database/QelItem.h"
#include "database/QelJob.h"
#include "database/QelMonGroup.h"
#include "database/QelMonster.h"
#include "database/QelPlayer.h"
#include "database/QelSkill.h"
#include "database/QelStatus.h"

namespace {

// Looks up a missing ID (or index) and a present one in a table holding
// elements 1 and 3.
template <class TTable>
std::function<void(int32_t)> GetIn() {
  // Returns the check as a function, so nothing runs until the loop in the test calls it. Each
  // call builds its own table, which keeps the cases independent.
  return [](int32_t id) {
    TTable table;
    table.GetOrCreate(1);
    table.GetOrCreate(3);
    // The present entry is looked up first, so a table that fails every lookup does not pass as
    // one that reports a missing ID.
    EXPECT_EQ(table.Get(3).ID, 3);
    // The result is dropped because the exception is what counts. With IDs 1 and 3 present, 2
    // falls in the gap, 4 is past the end, and 0 and -1 are below the first.
    table.Get(id);
  };
}

template <class TTable>
std::function<void(int32_t)> ItemAtIn() {
  return [](int32_t index) {
    TTable table;
    table.GetOrCreate(1);
    table.GetOrCreate(3);
    // ItemAt goes by position and not by ID: index 1 is the second element, whose ID is 3. Index 2
    // is therefore the first one past the end.
    EXPECT_EQ(table.ItemAt(1).ID, 3);
    table.ItemAt(index);
  };
}

}  // namespace

TEST(QelLookup, MissingEntriesRaiseTheirMessages) {
  struct TCase {
    const char* Table;
    // std::function hides the table type, which lets tables of different classes share one array.
    std::function<void(int32_t)> Lookup;
    int32_t Missing;
    std::string Message;
  } cases[] = {
      {"heroes", GetIn<TQelPlayer>(), 2, "Event script referenced a hero that does not exist."},
      {"classes", GetIn<TQelJob>(), 0, "Event script referenced a job class that does not exist."},
      {"skills", GetIn<TQelSkill>(), 4, "Event script referenced a skill that does not exist."},
      {"items", GetIn<TQelItem>(), -1, "Event script referenced an item that does not exist."},
      {"monsters", GetIn<TQelMonster>(), 2, "Event script referenced a monster that does not exist."},
      {"monster groups", GetIn<TQelMonGroup>(), 2, "Event script referenced a monster group that does not exist."},
      {"terrain", GetIn<TQelGround>(), 2, "Event script referenced terrain that does not exist."},
      {"attributes", GetIn<TQelAttrib>(), 2, "Event script referenced an attribute that does not exist."},
      {"conditions", GetIn<TQelStatus>(), 2, "Event script referenced a condition that does not exist."},
      {"battle commands", GetIn<TQelBattleCMD>(), 2, "Event script referenced a battle command that does not exist."},
      {"battle data", GetIn<TQelCBAData>(), 2, "Event script referenced a battle animation that does not exist."},
      {"animations", GetIn<TQelAnimation>(), 2, "Event script referenced a battle animation that does not exist."},
      {"animation index", ItemAtIn<TQelAnimation>(), 2, "Event script referenced a battle animation that does not exist."},
      {"animation index -1", ItemAtIn<TQelAnimation>(), -1, "Event script referenced a battle animation that does not exist."},
      {"battler sets", GetIn<TQelAnimation2>(), 2, "Event script referenced a battle animation that does not exist."},
      {"battler set index", ItemAtIn<TQelAnimation2>(), 2, "Event script referenced a battle animation that does not exist."},
  };
  for (const TCase& c : cases) {
    // A try block is used instead of EXPECT_THROW because the message has to be compared too.
    // Battle data, animations and battler sets share one text.
    try {
      c.Lookup(c.Missing);
      // Reached only when the lookup returned normally. It records a failure and lets the
      // remaining cases run.
      ADD_FAILURE() << c.Table << ": no error for " << c.Missing;
    } catch (const EReferenceError& e) {
      // Message is a std::string, so this compares the texts and not two pointers.
      EXPECT_EQ(e.what(), c.Message) << c.Table;
    }
  }
}
