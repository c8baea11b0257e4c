// Process-wide access to the database and its tables. The composition root
// creates the database and registers it; this header only forward-declares,
// so any floor may include it. Include the table's own header to use it.
#pragma once

class TQelDataBase;
class TQelChipSet;
class TQelVocabulary;
class TQelSystem;
class TQelSwitch;
class TQelVariable;
class TQelCommonEvent;

// Each accessor requires the database to be registered; the setter takes a
// non-owning pointer or nullptr.
TQelDataBase& DataBase();
void SetDataBase(TQelDataBase* database);
bool HasDataBase();

TQelChipSet& QelChipSet();
TQelVocabulary& QelVocabulary();
TQelSystem& QelSystem();
TQelSwitch& QelSwitch();
TQelVariable& QelVariable();
TQelCommonEvent& QelCommonEvent();
