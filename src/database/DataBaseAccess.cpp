#include "database/DataBaseAccess.h"

#include "database/DataBase.h"
#include "shell/Errors.h"

namespace {

TQelDataBase* Instance = nullptr;

}  // namespace

TQelDataBase& DataBase() {
  if (Instance == nullptr) throw EKestrelError("Internal error: the database is not created yet.");
  return *Instance;
}
void SetDataBase(TQelDataBase* database) { Instance = database; }
bool HasDataBase() { return Instance != nullptr; }

TQelChipSet& QelChipSet() { return DataBase().ChipSet; }
TQelVocabulary& QelVocabulary() { return DataBase().Vocabulary; }
TQelSystem& QelSystem() { return DataBase().System; }
TQelSwitch& QelSwitch() { return DataBase().Switch; }
TQelVariable& QelVariable() { return DataBase().Variable; }
TQelCommonEvent& QelCommonEvent() { return DataBase().CommonEvent; }
