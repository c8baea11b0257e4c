/*
 * Holds one process-wide pointer to the database and hands out references to its tables.
 * SetDataBase must run first, since the table functions go through DataBase(), which raises while
 * the pointer is null; HasDataBase asks without raising.
 */
#include "database/DataBaseAccess.h"

#include "database/DataBase.h"
#include "platform/Errors.h"

namespace {

// Not owned and not locked: register nullptr before the database is destroyed, or the accessors
// return dangling references.
TQelDataBase* Instance = nullptr;

}  // namespace

TQelDataBase& DataBase() {
  if (Instance == nullptr) throw EKestrelError("Internal error: the database is not created yet.");
  return *Instance;
}
void SetDataBase(TQelDataBase* database) { Instance = database; }
bool HasDataBase() { return Instance != nullptr; }

// The pointer is looked up on each call, so a reference kept across a SetDataBase call still
// belongs to the earlier database.
TQelPlayer& QelPlayer() { return DataBase().Player; }
TQelJob& QelJob() { return DataBase().Job; }
TQelSkill& QelSkill() { return DataBase().Skill; }
TQelItem& QelItem() { return DataBase().Item; }
TQelMonster& QelMonster() { return DataBase().Monster; }
TQelMonGroup& QelMonGroup() { return DataBase().MonGroup; }
TQelGround& QelGround() { return DataBase().Ground; }
TQelAttrib& QelAttrib() { return DataBase().Attrib; }
TQelStatus& QelStatus() { return DataBase().Status; }
TQelAnimation& QelAnimation() { return DataBase().Animation; }
TQelChipSet& QelChipSet() { return DataBase().ChipSet; }
TQelVocabulary& QelVocabulary() { return DataBase().Vocabulary; }
TQelSystem& QelSystem() { return DataBase().System; }
TQelSwitch& QelSwitch() { return DataBase().Switch; }
TQelVariable& QelVariable() { return DataBase().Variable; }
TQelCommonEvent& QelCommonEvent() { return DataBase().CommonEvent; }
TQelAnimation2& QelAnimation2() { return DataBase().Animation2; }
TQelBattle& QelBattle() { return DataBase().Battle; }
