// The command codes of event command lists and the character codes their
// arguments use: one name per code, the way the interpreter, the tools and
// the tests spell them. EventCodeTable lists every code with its name and
// the layout of its arguments ("0" is Arg (0), "text" the line's string).
//
// Families by the thousands: 10xxx messages, data, party, heroes, system
// settings, scene calls and positions; 11xxx screen, pictures, movement,
// waits, media, key input, map, teleport, access and the save and menu
// calls; 12xxx flow control and the ends (event, game, title); 13xxx
// battle; 2xxxx the lines that belong to an opener above them (further
// message and comment lines, cases, else and closing lines); 1005 to 1009
// more battle commands. Code 0 closes a block's body and the list.
#pragma once

#include <cstdint>
#include <span>

// --- List structure.
inline constexpr int32_t kCmdEnd = 0;

// --- Messages and questions.
inline constexpr int32_t kCmdShowMessage = 10110;
inline constexpr int32_t kCmdMessageLine = 20110;
inline constexpr int32_t kCmdMessageOptions = 10120;
inline constexpr int32_t kCmdFace = 10130;
inline constexpr int32_t kCmdShowChoices = 10140;
inline constexpr int32_t kCmdChoiceCase = 20140;
inline constexpr int32_t kCmdChoicesEnd = 20141;
inline constexpr int32_t kCmdNumberInput = 10150;
inline constexpr int32_t kCmdInn = 10730;
inline constexpr int32_t kCmdInnStayed = 20730;
inline constexpr int32_t kCmdInnDeclined = 20731;
inline constexpr int32_t kCmdInnEnd = 20732;

// --- Flow control.
inline constexpr int32_t kCmdConditionalBranch = 12010;
inline constexpr int32_t kCmdElse = 22010;
inline constexpr int32_t kCmdBranchEnd = 22011;
inline constexpr int32_t kCmdLabel = 12110;
inline constexpr int32_t kCmdJumpToLabel = 12120;
inline constexpr int32_t kCmdLoop = 12210;
inline constexpr int32_t kCmdLoopEnd = 22210;
inline constexpr int32_t kCmdBreakLoop = 12220;
inline constexpr int32_t kCmdEraseEvent = 12320;
inline constexpr int32_t kCmdCallEvent = 12330;
inline constexpr int32_t kCmdComment = 12410;
inline constexpr int32_t kCmdCommentLine = 22410;
inline constexpr int32_t kCmdWait = 11410;
inline constexpr int32_t kCmdKeyInput = 11610;

// --- Switches, variables, timers, money, items and the party.
inline constexpr int32_t kCmdChangeSwitches = 10210;
inline constexpr int32_t kCmdChangeVariables = 10220;
inline constexpr int32_t kCmdChangeTimer = 10230;
inline constexpr int32_t kCmdChangeMoney = 10310;
inline constexpr int32_t kCmdChangeItems = 10320;
inline constexpr int32_t kCmdChangeParty = 10330;

// --- Heroes (arguments 0 and 1 choose the heroes, except from 10610 on).
inline constexpr int32_t kCmdChangeExperience = 10410;
inline constexpr int32_t kCmdChangeLevel = 10420;
inline constexpr int32_t kCmdChangeParameter = 10430;
inline constexpr int32_t kCmdChangeSkills = 10440;
inline constexpr int32_t kCmdChangeEquipment = 10450;
inline constexpr int32_t kCmdChangeHp = 10460;
inline constexpr int32_t kCmdChangeSp = 10470;
inline constexpr int32_t kCmdChangeCondition = 10480;
inline constexpr int32_t kCmdFullRecovery = 10490;
inline constexpr int32_t kCmdSimulatedAttack = 10500;
inline constexpr int32_t kCmdChangeHeroName = 10610;
inline constexpr int32_t kCmdChangeHeroTitle = 10620;
inline constexpr int32_t kCmdChangeHeroSprite = 10630;
inline constexpr int32_t kCmdChangeHeroFace = 10640;
inline constexpr int32_t kCmdChangeVehicleSprite = 10650;

// --- Transfer and positions.
inline constexpr int32_t kCmdTransfer = 10810;
inline constexpr int32_t kCmdMemoriseLocation = 10820;
inline constexpr int32_t kCmdRecallLocation = 10830;
inline constexpr int32_t kCmdRideOrLeave = 10840;
inline constexpr int32_t kCmdSetVehicleLocation = 10850;
inline constexpr int32_t kCmdSetEventLocation = 10860;
inline constexpr int32_t kCmdSwapEventLocations = 10870;
inline constexpr int32_t kCmdGetTerrain = 10910;
inline constexpr int32_t kCmdGetEvent = 10920;
inline constexpr int32_t kCmdTeleportDestination = 11810;
inline constexpr int32_t kCmdEscapePoint = 11830;

// --- Movement and characters.
inline constexpr int32_t kCmdHeroVisibility = 11310;
inline constexpr int32_t kCmdFlashCharacter = 11320;
inline constexpr int32_t kCmdMoveRoute = 11330;
inline constexpr int32_t kCmdWaitAllMovement = 11340;
inline constexpr int32_t kCmdStopAllMovement = 11350;
inline constexpr int32_t kCmdPanScreen = 11060;

// --- Map.
inline constexpr int32_t kCmdChangeTileset = 11710;
inline constexpr int32_t kCmdChangePanorama = 11720;
inline constexpr int32_t kCmdEncounterRate = 11740;
inline constexpr int32_t kCmdSubstituteTiles = 11750;

// --- Screen, pictures and animations.
inline constexpr int32_t kCmdEraseScreen = 11010;
inline constexpr int32_t kCmdShowScreen = 11020;
inline constexpr int32_t kCmdTintScreen = 11030;
inline constexpr int32_t kCmdFlashScreen = 11040;
inline constexpr int32_t kCmdShakeScreen = 11050;
inline constexpr int32_t kCmdWeather = 11070;
inline constexpr int32_t kCmdShowPicture = 11110;
inline constexpr int32_t kCmdMovePicture = 11120;
inline constexpr int32_t kCmdErasePicture = 11130;
inline constexpr int32_t kCmdShowAnimation = 11210;

// --- Music, sound and movie.
inline constexpr int32_t kCmdPlayMusic = 11510;
inline constexpr int32_t kCmdFadeOutMusic = 11520;
inline constexpr int32_t kCmdMemoriseMusic = 11530;
inline constexpr int32_t kCmdPlayMemorisedMusic = 11540;
inline constexpr int32_t kCmdPlaySound = 11550;
inline constexpr int32_t kCmdPlayMovie = 11560;

// --- System settings.
inline constexpr int32_t kCmdSystemMusic = 10660;
inline constexpr int32_t kCmdSystemSound = 10670;
inline constexpr int32_t kCmdSystemGraphic = 10680;
inline constexpr int32_t kCmdScreenTransition = 10690;
inline constexpr int32_t kCmdTeleportAccess = 11820;
inline constexpr int32_t kCmdEscapeAccess = 11840;
inline constexpr int32_t kCmdSaveAccess = 11930;
inline constexpr int32_t kCmdMenuAccess = 11960;

// --- Scene calls.
inline constexpr int32_t kCmdBattle = 10710;
inline constexpr int32_t kCmdBattleWon = 20710;
inline constexpr int32_t kCmdBattleEscaped = 20711;
inline constexpr int32_t kCmdBattleDefeated = 20712;
inline constexpr int32_t kCmdBattleEnd = 20713;
inline constexpr int32_t kCmdShop = 10720;
inline constexpr int32_t kCmdShopTraded = 20720;
inline constexpr int32_t kCmdShopNotTraded = 20721;
inline constexpr int32_t kCmdShopEnd = 20722;
inline constexpr int32_t kCmdNameEntry = 10740;
inline constexpr int32_t kCmdOpenSaveScreen = 11910;
inline constexpr int32_t kCmdOpenMenu = 11950;
inline constexpr int32_t kCmdEndEventProcessing = 12310;
inline constexpr int32_t kCmdGameOver = 12420;
inline constexpr int32_t kCmdReturnToTitle = 12510;

// --- Battle.
inline constexpr int32_t kCmdChangeMonsterHp = 13110;
inline constexpr int32_t kCmdChangeMonsterSp = 13120;
inline constexpr int32_t kCmdChangeMonsterCondition = 13130;
inline constexpr int32_t kCmdShowHiddenMonster = 13150;
inline constexpr int32_t kCmdChangeBattleBackdrop = 13210;
inline constexpr int32_t kCmdShowBattleAnimation = 13260;
inline constexpr int32_t kCmdBattleBranch = 13310;
inline constexpr int32_t kCmdBattleElse = 23310;
inline constexpr int32_t kCmdBattleBranchEnd = 23311;
inline constexpr int32_t kCmdEndBattle = 13410;
inline constexpr int32_t kCmdBattleCallCommonEvent = 1005;
inline constexpr int32_t kCmdForceFlight = 1006;
inline constexpr int32_t kCmdCombo = 1007;
inline constexpr int32_t kCmdChangeClass = 1008;
inline constexpr int32_t kCmdChangeBattleCommands = 1009;

// --- Character codes: the argument values that name a character. Any
// other value is the map event with that number.
inline constexpr int32_t kHeroCode = 10001;
inline constexpr int32_t kBoatCode = 10002;
inline constexpr int32_t kShipCode = 10003;
inline constexpr int32_t kAirshipCode = 10004;
inline constexpr int32_t kThisEventCode = 10005;  // the event of the running frame

// One row of the code list.
struct TEventCodeInfo {
  int32_t Code;
  const char* Name;       // the constant's name without its kCmd prefix
  const char* Arguments;  // the argument layout
};

// Every command code, grouped by family as above.
std::span<const TEventCodeInfo> EventCodeTable();
// The row of a code; nullptr for a code outside the list.
const TEventCodeInfo* FindEventCode(int32_t code);
