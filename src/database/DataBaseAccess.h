// Process-wide access to the database and its tables. The composition root
// creates the database and registers it; this header only forward-declares,
// so any floor may include it. Include the table's own header to use it.
#pragma once

class TQelDataBase;
class TQelPlayer;
class TQelJob;
class TQelSkill;
class TQelItem;
class TQelMonster;
class TQelMonGroup;
class TQelGround;
class TQelAttrib;
class TQelStatus;
class TQelAnimation;
class TQelChipSet;
class TQelVocabulary;
class TQelSystem;
class TQelSwitch;
class TQelVariable;
class TQelCommonEvent;
class TQelAnimation2;
class TQelBattle;

// Each accessor requires the database to be registered; the setter takes a
// non-owning pointer or nullptr.
TQelDataBase& DataBase();
void SetDataBase(TQelDataBase* database);
bool HasDataBase();

// The tables, in creation order.
TQelPlayer& QelPlayer();
TQelJob& QelJob();
TQelSkill& QelSkill();
TQelItem& QelItem();
TQelMonster& QelMonster();
TQelMonGroup& QelMonGroup();
TQelGround& QelGround();
TQelAttrib& QelAttrib();
TQelStatus& QelStatus();
TQelAnimation& QelAnimation();
TQelChipSet& QelChipSet();
TQelVocabulary& QelVocabulary();
TQelSystem& QelSystem();
TQelSwitch& QelSwitch();
TQelVariable& QelVariable();
TQelCommonEvent& QelCommonEvent();
TQelAnimation2& QelAnimation2();
TQelBattle& QelBattle();
