/*
 * Describes the event script commands in one constant table: the code, the name and a text on what
 * the arguments mean. EventCodeTable exposes the whole table for listing, and FindEventCode
 * searches the same rows for a single code, so both give the same descriptions. Nothing here runs
 * a command or checks its arguments; the texts are for people and are not parsed in this code. The
 * table is built at compile time and does not change, so it needs no set-up call and can be read
 * from several threads at once.
 */
#include "database/EventCodes.h"

#include <algorithm>
#include <array>

namespace {

// Arguments are numbered from 0; "text" is the line's string; an operand
// pair (k, v) is v when k is 0 and the value of variable v when k is 1;
// "target" (hero commands) is 0 whole party, 1 hero argument 1, 2 the hero
// in variable argument 1.
#define ROW(name, arguments) TEventCodeInfo{kCmd##name, #name, arguments}

// The array takes its length from the rows, so a new command needs only a new ROW here and its
// kCmd constant; a misspelt name does not compile. ROW(Wait, ...) yields kCmdWait and the name
// "Wait", which keeps code and name in step. Neighbouring string literals join into one text, so
// keep the space at the end of a broken line. To read an operand pair, take ChangeMoney with
// arguments 0, 1, 5: operation 0 gains money, and the pair (1, 5) means the value of variable 5,
// while (0, 5) would mean the plain number 5.
constexpr std::array kTable = {
    ROW(End, "none; closes a block's body and the list"),

    ROW(ShowMessage, "text: first line; further lines follow as MessageLine"),
    ROW(MessageLine, "text: a further line of the message above"),
    ROW(MessageOptions, "0 transparent, 1 position, 2 avoid hero, 3 keep events moving"),
    ROW(Face, "text: face file (empty removes the face); 0 index, 1 right side, 2 flipped"),
    ROW(ShowChoices, "0 cancel rule: 0 nothing, 1 to 4 that choice, 5 the cancel branch; the cases follow"),
    ROW(ChoiceCase, "text: the choice; 0 case number 0 to 3, 4 the cancel branch"),
    ROW(ChoicesEnd, "none; closes the choices"),
    ROW(NumberInput, "0 digits, 1 variable"),
    ROW(Inn, "0 message style, 1 price; the cases InnStayed and InnDeclined follow"),
    ROW(InnStayed, "none; case of branch value 0"),
    ROW(InnDeclined, "none; case of branch value 1"),
    ROW(InnEnd, "none; closes the inn's cases"),

    ROW(ConditionalBranch, "0 condition type: 0 switch, 1 variable, 2 timer, 3 money, 4 item, 5 hero, "
                           "6 facing, 7 vehicle, 8 started by key, 9 music played once, 10 timer 2; "
                           "1 onward per type"),
    ROW(Else, "none; case of branch value 1"),
    ROW(BranchEnd, "none; closes the branch"),
    ROW(Label, "0 label number"),
    ROW(JumpToLabel, "0 label number"),
    ROW(Loop, "none; marks the loop's start"),
    ROW(LoopEnd, "none; back to the loop line of the same depth"),
    ROW(BreakLoop, "none; past the next LoopEnd"),
    ROW(EraseEvent, "none; the frame's event"),
    ROW(CallEvent, "0 kind: 0 common event, 1 map event, 2 map event by variables; 1 number; 2 page"),
    ROW(Comment, "text: first line; further lines follow as CommentLine"),
    ROW(CommentLine, "text: a further comment line"),
    ROW(Wait, "0 tenths of a second; 1 wait for a key instead"),
    ROW(KeyInput, "0 variable; 1 wait; 2 directions; 3 decision; 4 cancel; 5 onward by count: "
                  "digits, symbols, time variable, measure time, shift, down, left, right, up"),

    ROW(ChangeSwitches, "0 target kind: 0 one, 1 range, 2 named by a variable; 1 first; 2 last; "
                        "3 operation: 0 on, 1 off, 2 toggle"),
    ROW(ChangeVariables, "0 target kind, 1 first, 2 last as ChangeSwitches; 3 operation: 0 set, 1 add, "
                         "2 subtract, 3 multiply, 4 divide, 5 remainder; 4 operand kind: 0 constant, "
                         "1 variable, 2 variable named by a variable, 3 random, 4 item, 5 hero, "
                         "6 character, 7 other, 8 battle monster; 5, 6 operand arguments"),
    ROW(ChangeTimer, "0 operation: 0 set, 1 start, 2 stop; 1, 2 operand pair of the seconds; 3 visible; "
                     "4 runs in battle; 5 timer: 0 first, 1 second"),
    ROW(ChangeMoney, "0 operation: 0 gain, 1 lose; 1, 2 operand pair"),
    ROW(ChangeItems, "0 operation: 0 gain, 1 lose; 1, 2 operand pair of the item; 3, 4 of the count"),
    ROW(ChangeParty, "0 operation: 0 add, 1 remove; 1, 2 operand pair of the hero"),

    ROW(ChangeExperience, "0, 1 target; 2 operation: 0 gain, 1 lose; 3, 4 operand pair; "
                          "5 show level-up messages"),
    ROW(ChangeLevel, "0, 1 target; 2 operation: 0 gain, 1 lose; 3, 4 operand pair; 5 show level-up messages"),
    ROW(ChangeParameter, "0, 1 target; 2 operation: 0 raise, 1 lower; 3 parameter: 0 max HP, 1 max SP, "
                         "2 attack, 3 defence, 4 spirit, 5 agility; 4, 5 operand pair"),
    ROW(ChangeSkills, "0, 1 target; 2 operation: 0 learn, 1 forget; 3, 4 operand pair of the skill"),
    ROW(ChangeEquipment, "0, 1 target; 2 operation: 0 equip, 1 remove; equip: 3, 4 operand pair of the "
                         "item; remove: 3 slot, 5 meaning all slots"),
    ROW(ChangeHp, "0, 1 target; 2 operation: 0 heal, 1 damage; 3, 4 operand pair; 5 damage may kill"),
    ROW(ChangeSp, "0, 1 target; 2 operation: 0 gain, 1 lose; 3, 4 operand pair"),
    ROW(ChangeCondition, "0, 1 target; 2 operation: 0 add, 1 remove; 3 condition"),
    ROW(FullRecovery, "0, 1 target"),
    ROW(SimulatedAttack, "0, 1 target; 2 attack power; 3 defence factor; 4 spirit factor; 5 variance; "
                         "6 store; 7 variable"),
    ROW(ChangeHeroName, "0 hero; text: the name"),
    ROW(ChangeHeroTitle, "0 hero; text: the title"),
    ROW(ChangeHeroSprite, "0 hero; text: character set; 1 index; 2 translucent"),
    ROW(ChangeHeroFace, "0 hero; text: face set; 1 index"),
    ROW(ChangeVehicleSprite, "0 vehicle: 0 boat, 1 ship, 2 airship; text: character set; 1 index"),

    ROW(Transfer, "0 map, 1 x, 2 y; 3 direction: 0 keep, 1 up, 2 right, 3 down, 4 left"),
    ROW(MemoriseLocation, "0 map variable, 1 x variable, 2 y variable"),
    ROW(RecallLocation, "0 map variable, 1 x variable, 2 y variable; 3 direction"),
    ROW(RideOrLeave, "none"),
    ROW(SetVehicleLocation, "0 vehicle: 0 boat, 1 ship, 2 airship; 1 by variables; 2 map, 3 x, 4 y; "
                            "5 direction"),
    ROW(SetEventLocation, "0 event (10005 this event); 1 by variables; 2 x, 3 y; 4 direction"),
    ROW(SwapEventLocations, "0, 1 events (10005 this event)"),
    ROW(GetTerrain, "0 by variables; 1 x, 2 y; 3 variable"),
    ROW(GetEvent, "0 by variables; 1 x, 2 y; 3 variable"),
    ROW(TeleportDestination, "0 operation: 0 add, 1 remove; 1 map; 2 x, 3 y; 4 switch on arrival, 5 switch"),
    ROW(EscapePoint, "0 map, 1 x, 2 y; 3 switch on arrival, 4 switch"),

    ROW(HeroVisibility, "0 shown"),
    ROW(FlashCharacter, "0 character code; 1 red, 2 green, 3 blue; 4 strength; 5 tenths; 6 wait"),
    ROW(MoveRoute, "0 character code; 1 frequency; 2 repeat; 3 skippable; 4 onward the route's command "
                   "bytes, one per argument"),
    ROW(WaitAllMovement, "none"),
    ROW(StopAllMovement, "none"),
    ROW(PanScreen, "0 operation: 0 fix the camera, 1 release it, 2 pan, 3 return; 1 direction; 2 tiles; "
                   "3 speed; 4 wait"),

    ROW(ChangeTileset, "0 tileset"),
    ROW(ChangePanorama, "text: picture; 0 horizontal scroll, 1 vertical scroll, 2 horizontal auto, "
                        "3 horizontal speed, 4 vertical auto, 5 vertical speed"),
    ROW(EncounterRate, "0 steps"),
    ROW(SubstituteTiles, "0 layer, 1 from, 2 to"),

    ROW(EraseScreen, "0 transition, below 0 the map-transfer erase transition"),
    ROW(ShowScreen, "0 transition, below 0 the map-transfer show transition"),
    ROW(TintScreen, "0 red, 1 green, 2 blue, 3 saturation; 4 tenths; 5 wait"),
    ROW(FlashScreen, "0 red, 1 green, 2 blue; 3 strength; 4 tenths; 5 wait; 6 mode: 0 once, 1 repeating, "
                     "2 stop"),
    ROW(ShakeScreen, "0 strength, 1 speed; 2 tenths; 3 wait; 4 mode: 0 once, 1 continuous, 2 stop"),
    ROW(Weather, "0 kind, 1 strength"),
    ROW(ShowPicture, "0 picture number; text: picture file; 1 by variables; 2 x, 3 y; 4 moves with the map; "
                     "5 magnification; 6 transparency; 7 transparent colour; 8 red, 9 green, 10 blue, "
                     "11 saturation; 12 effect, 13 effect strength; 14 lower-half transparency"),
    ROW(MovePicture, "0 picture; 1 by variables; 2 x, 3 y; 5 magnification; 6 transparency; 8 red, "
                     "9 green, 10 blue, 11 saturation; 12 effect, 13 effect strength; 14 tenths; 15 wait; "
                     "16 lower-half transparency"),
    ROW(ErasePicture, "0 picture"),
    ROW(ShowAnimation, "0 animation; 1 character code; 2 wait; 3 whole screen"),

    ROW(PlayMusic, "text: file; 0 fade-in, 1 volume, 2 tempo, 3 balance"),
    ROW(FadeOutMusic, "0 milliseconds"),
    ROW(MemoriseMusic, "none"),
    ROW(PlayMemorisedMusic, "none"),
    ROW(PlaySound, "text: file, \"(OFF)\" stops all sounds; 0 volume, 1 tempo, 2 balance"),
    ROW(PlayMovie, "text: movie; 0 by variables; 1 x, 2 y; 3 width, 4 height"),

    ROW(SystemMusic, "0 slot 0 to 6; text: file; 1 fade-in, 2 volume, 3 tempo, 4 balance"),
    ROW(SystemSound, "0 slot 0 to 11; text: file; 1 volume, 2 tempo, 3 balance"),
    ROW(SystemGraphic, "text: file; 0 stretch mode, 1 font"),
    ROW(ScreenTransition, "0 slot 0 to 5; 1 transition"),
    ROW(TeleportAccess, "0 allowed"),
    ROW(EscapeAccess, "0 allowed"),
    ROW(SaveAccess, "0 allowed"),
    ROW(MenuAccess, "0 allowed"),

    ROW(Battle, "0 group source: 0 constant, 1 variable; 1 group; 2 backdrop: 0 the map's, 1 the text, "
                "2 terrain; 3 escape: 0 no, 1 ends the script, 2 own branch; 4 defeat: 0 game over, "
                "1 own branch; 5 first strike; 6 condition; 7 placement style; 8 terrain"),
    ROW(BattleWon, "none; case of branch value 0"),
    ROW(BattleEscaped, "none; case of branch value 1"),
    ROW(BattleDefeated, "none; case of branch value 2"),
    ROW(BattleEnd, "none; closes the battle's cases"),
    ROW(Shop, "0 kind: 0 buy and sell, 1 buy only, 2 sell only; 1 message style; 4 onward the items"),
    ROW(ShopTraded, "none; case of branch value 0 (something was bought or sold)"),
    ROW(ShopNotTraded, "none; case of branch value 1 (nothing was)"),
    ROW(ShopEnd, "none; closes the shop's cases"),
    ROW(NameEntry, "0 hero; 1 character table; 2 show the current name"),
    ROW(OpenSaveScreen, "none"),
    ROW(OpenMenu, "none"),
    ROW(EndEventProcessing, "none"),
    ROW(GameOver, "none"),
    ROW(ReturnToTitle, "none"),

    ROW(ChangeMonsterHp, "0 monster; 1 operation: 0 heal, 1 damage; 2 amount kind: 0 constant, 1 variable, "
                         "2 percent; 3 value; 4 damage may kill"),
    ROW(ChangeMonsterSp, "0 monster; 1 operation: 0 gain, 1 lose; 2, 3 operand pair"),
    ROW(ChangeMonsterCondition, "0 monster; 1 operation: 0 add, 1 remove; 2 condition"),
    ROW(ShowHiddenMonster, "0 monster"),
    ROW(ChangeBattleBackdrop, "text: backdrop"),
    ROW(ShowBattleAnimation, "0 animation; 1 target: a monster or hero, -1 all; 2 wait; 3 target is heroes"),
    ROW(BattleBranch, "0 condition type: 0 switch, 1 variable, 2 hero can act, 3 monster can act, "
                      "4 monster targeted, 5 command used; 1 onward per type"),
    ROW(BattleElse, "none; case of branch value 1"),
    ROW(BattleBranchEnd, "none; closes the battle branch"),
    ROW(EndBattle, "none"),
    ROW(BattleCallCommonEvent, "0 common event"),
    ROW(ForceFlight, "0 who: 0 the party, 1 all monsters, 2 one monster; 1 monster; 2 unless the battle "
                     "condition forbids it"),
    ROW(Combo, "0 hero; 1 battle command; 2 repetitions"),
    ROW(ChangeClass, "0, 1 target; 2 class; 3 stay at level 1; 4 show messages; 5 parameter mode; "
                     "6 skill mode"),
    ROW(ChangeBattleCommands, "0, 1 target; 2 command; 3 add"),
};

#undef ROW

}  // namespace

// The span is a view of the constant table, not a copy, and stays valid for the whole run of the
// program. Its rows come in the order written above, grouped by subject, so a caller that needs
// them by code or by name has to sort a copy of its own.
std::span<const TEventCodeInfo> EventCodeTable() { return kTable; }

// Walks the rows from the top and compares code with each row's Code member, so the table needs no
// sorting, but a call for an unknown code costs a pass over all rows. If two rows had the same
// code, the first would hide the second. A code without a row gives nullptr, which the caller must
// test before use. Otherwise the result points at the row inside the constant table: it must not
// be freed, and it stays valid until the program ends. The iterator is turned into a plain pointer
// with &* because the array's iterator type need not be one.
const TEventCodeInfo* FindEventCode(int32_t code) {
  const auto row = std::ranges::find(kTable, code, &TEventCodeInfo::Code);
  return row == kTable.end() ? nullptr : &*row;
}
