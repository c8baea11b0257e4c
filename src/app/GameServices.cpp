/*
 * Answers the requests that lower parts of the program make through service interfaces, by passing
 * them to the session's objects or to global accessors. Some answers fall back to zero, false or
 * no action while an object does not exist yet; others use the object directly and need it created
 * first. Script commands that run a field or battle operation give the frame loop a chance to
 * leave once the operation returns. The services keep references to the session, which must
 * outlive them, and CheckRegistered confirms after start-up that the required ones are in place.
 */
#include "app/GameServices.h"

#include "app/FrameLoop.h"
#include "app/GameScenes.h"
#include "app/GameSession.h"
#include "battlers/QelgPartyInfo.h"
#include "battlers/QelgPlayer.h"
#include "database/ChipSet.h"
#include "database/DataBaseAccess.h"
#include "files/FilesAccess.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "graphics/GR_ChipSet.h"
#include "shell/Random.h"
#include "platform/Errors.h"
#include "script/CommonEventState.h"
#include "script/ScriptAccess.h"
#include "script/Scripter.h"
#include "shell/SceneHost.h"
#include "shell/SceneNumbers.h"
#include "shell/Singletons.h"
#include "windows/MessageWindow.h"
#include "windows/WindowsAccess.h"
#include "world/MapGenerator.h"
#include "world/QelgMap.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"
#include "world/QelgShip.h"
#include "world/QelgSystem.h"
#include "world/QelgSystemServices.h"
#include "world/QelgTeleport.h"
#include "world/ScreenEffects.h"

// --- World.

bool TGameWorldFacts::InterpreterRunning() { return QelgScripter().IsRunning(); }

bool TGameWorldFacts::PartyHasItem(int32_t id) { return QelgPartyInfo().HasItem(id); }

bool TGameWorldFacts::HeroInParty(int32_t id) { return QelgPartyInfo().IsMember(id); }

// Timer 1 has its own counter; any other number, 0 or 3 included, reads the second timer.
int32_t TGameWorldFacts::TimerFrames(int32_t timer) {
  return timer == 1 ? QelgPartyInfo().Timer1Frames : QelgPartyInfo().Timer2Frames;
}

// --- Battlers.

int32_t TGameBattlersWorld::TeleportCount() { return Session.Teleports ? Session.Teleports->Count() : 0; }

bool TGameBattlersWorld::InVehicle() { return Session.Hero && Session.Hero->InVehicle; }

// Without a teleport list the answer is map 0, just as TeleportCount answers 0.
int32_t TGameBattlersWorld::EscapeMapId() { return Session.Teleports ? Session.Teleports->EscapePoint().MapId : 0; }

void TGameBattlersWorld::RefreshEvents() { CharacterWorld().RefreshEventPages(); }

// Lines queued while the world is set up, before the pool exists, have no
// window to go to.
void TGameBattlersMedia::QueueMessage(const std::string& line) {
  if (HasQelMessagePool()) QelMessagePool().Add(line);
}

void TGameBattlersMedia::LoadPicture(TVesperSheet& sheet, const std::string& name, const std::string& folder) {
  // Used without a guard, so Session.SystemServices must be set before the first battler picture
  // is loaded.
  Session.SystemServices->LoadPicture(sheet, name, folder);
}

// --- Event commands.

void TGameScriptScenes::RequestTransfer(int32_t map, int32_t x, int32_t y, int32_t direction) {
  // Passes on the target alone; ExecuteTransfer is the separate call that has the field carry it
  // out.
  Session.Scenes->Field.RequestTransfer(map, x, y, direction);
}

void TGameScriptScenes::ExecuteTransfer() {
  Session.Scenes->Field.ExecuteTransfer();
  // Comes after the scene's call has returned, so that a leave that became pending meanwhile is
  // dealt with before the event command goes on. The other commands here that hand control to a
  // scene end the same way.
  Session.Loop->LeaveIfPending();
}

// The screen counts as erased at brightness 0 exactly; a partly darkened screen does not.
bool TGameScriptScenes::ScreenErased() { return SceneHost().Brightness() == 0; }

void TGameScriptScenes::EraseScreen(int32_t transition) {
  Session.Scenes->Field.EraseScreen(transition);
  Session.Loop->LeaveIfPending();
}

void TGameScriptScenes::ShowScreen(int32_t transition) {
  Session.Scenes->Field.ShowScreen(transition);
  Session.Loop->LeaveIfPending();
}

// The battle scene takes what it has fields for.
void TGameScriptScenes::SetUpBattle(const TQelgBattleSetup& setup) {
  TQelBattleScene& battle = Session.Scenes->Battle;
  // The battle scene object is kept from one battle to the next, so a flag left set earlier would
  // still hold here.
  battle.TestBattle = false;
  battle.MonsterGroupID = setup.MonsterGroupId;
  battle.BattleCondition = setup.Condition;
  battle.TerrainID = setup.TerrainId;
}

void TGameScriptScenes::StartBattle() {
  Session.Scenes->Field.StartBattle();
  Session.Loop->LeaveIfPending();
}

// Changes the condition alone. A later SetUpBattle overwrites it with the condition from its
// setup.
void TGameScriptScenes::SetBattleCondition(int32_t condition) { Session.Scenes->Battle.BattleCondition = condition; }

void TGameScriptScenes::CheckGameOver() {
  Session.Scenes->Field.CheckGameOver();
  Session.Loop->LeaveIfPending();
}

void TGameScriptScenes::Inn() {
  Session.Scenes->Field.Inn();
  Session.Loop->LeaveIfPending();
}

void TGameScriptScenes::FadeOut(bool battle, double step) {
  if (battle) {
    Session.Scenes->Battle.FadeOut(step);
  } else {
    Session.Scenes->Field.FadeOut(step);
  }
  Session.Loop->LeaveIfPending();
}

void TGameScriptScenes::HideMessage() {
  if (HasQelMessageWindow()) QelMessageWindow().Hide();
}

TQelgShip* TGameScriptScenes::Vehicle(int32_t kind) {
  // Kinds 1 to 3 map to indexes 0 to 2, so kind 2 gives Vehicles[1], while 0 or 4 gives nullptr.
  // The range test runs before the cast, which would turn a negative index into a huge one. The
  // session keeps ownership of the vehicle.
  return kind >= 1 && kind <= 3 ? Session.Vehicles[static_cast<size_t>(kind - 1)].get() : nullptr;
}

// A borrowed pointer, nullptr while the session has no list.
TQelgTeleport* TGameScriptScenes::Teleports() { return Session.Teleports.get(); }

// --- Hero.

bool TGamePartyServices::LeaderSprite(std::string& name, int32_t& index, int32_t& transparency) {
  const TQelgPlayerItem* leader = Session.Party->Member(0);
  // With no first member the three outputs stay untouched, so the caller must look at the result
  // before using them.
  if (leader == nullptr) return false;
  name = leader->SpriteFile();
  index = leader->SpriteIndex();
  transparency = leader->SpriteTransparency();
  return true;
}

// No message is shown before the window exists.
bool TGamePartyServices::MessageShown() { return HasQelMessageWindow() && QelMessageWindow().HasImage(); }

// Gap: the members' own per-step effects.
void TGamePartyServices::StepTaken() { QelgPartyInfo().CountStep(); }

void TGamePartyServices::MenuSound() {
  TQelgSystem& system = QelgSystem();
  system.PlaySound(system.SystemSound(TSystemSoundSlot::Decision));
}

// Applies one terrain value to each party member and tells whether anybody was hurt. A negative
// value heals: -5 heals 5 points, also for members who ignore terrain damage, and never counts as
// hurt. With 5, a member counts as hurt if not immune and DamageQuiet returns more than 0; one
// such member is enough for true.
bool TGamePartyServices::TerrainDamage(int32_t d) {
  TQelgPartyInfo& party = QelgPartyInfo();
  bool hurt = false;
  for (int32_t i = 0; i < party.MemberCount; ++i) {
    TQelgPlayerItem* member = party.Member(i);
    if (member == nullptr) continue;
    if (d < 0) {
      member->Heal(-d);
    } else if (!member->IgnoresTerrainDamage() && member->DamageQuiet(d, true) > 0) {
      hurt = true;
    }
  }
  return hurt;
}

// Turns an encounter met by the hero into the same setup that event commands use, then goes
// through the script scenes, so both kinds of battle share one path, including the frame loop's
// check afterwards. The setup must be passed on before the start, since the battle scene reads its
// fields from there.
void TGamePartyServices::StartBattle(const TQelgEncounter& encounter) {
  TQelgBattleSetup setup;
  setup.MonsterGroupId = encounter.MonsterGroupId;
  setup.BackdropName = encounter.BackgroundName;
  setup.TerrainId = encounter.TerrainId;
  setup.EscapeAllowed = true;
  setup.DefeatAllowed = false;
  setup.FirstStrike = encounter.FirstStrike;
  setup.StartedByEvent = false;
  Scenes.SetUpBattle(setup);
  Scenes.StartBattle();
}

// --- Field.

void TGameFieldServices::ParallelCommonEvents() { QelgCommonEvents().RunParallelCommonEvents(); }

// A transfer to another map, whoever asked for it: no surviving script
// belongs to the old map's events.
void TGameFieldServices::MapChanged() { ClearEventIdsAfterMapChange(); }

// --- Save data and title.

void TGameSaveWorld::FillHeader(TQelgSaveHeader& header) { FillSaveHeaderFromParty(header); }

void TGameSaveWorld::StartNewGame(const TQelMapStartPosition& start) {
  // The field gets its map and position before the scene number names it as the current scene.
  Session.Scenes->Field.StartAt(start.PartyMapID, start.PartyX, start.PartyY);
  QelgSystem().SceneNumber = snField;
}

void TGameNewGame::NewGame() { Session.SaveData->NewGame(); }

bool TGameSceneCalls::HasScene(uint8_t sceneNumber) {
  return sceneNumber == snSaveFile || StandIns.HasScene(sceneNumber);
}

void TGameSceneCalls::SetUpSaveFile(bool saveMode) { Session.Scenes->SaveFile.SetUp(saveMode, false); }

void TGameLayerGenerator::GenerateLayers(TQelMap& unit) {
  const TQelgMap& map = *Session.WorldMap;
  TQelChipSetGraphic& chips = Session.Scenes->Field.ChipSet();
  // The map's override wins when it is not 0: override 7 with ChipSetID 3 selects tileset 7,
  // override 0 selects 3. This works on the field's own chip set graphic, not a copy, and must
  // come before the generator is built, because SameAsOf takes the tile joins from that graphic.
  chips.SetTileset(&QelChipSet().Get(map.TilesetOverride != 0 ? map.TilesetOverride : unit.ChipSetID));
  TQelMapGenerator generator(GameRandom(), TQelMapGenerator::SameAsOf(chips));
  generator.GenerateLayers(unit, TQelMapCell{Session.Hero->X, Session.Hero->Y},
                           TQelMapGenerator::VehicleStarts(QelMapTree().StartPositions(), unit.ID));
}

// --- Screen effects.

void TGameScreenEffects::Flash(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) {
  if (Session.Screen) Session.Screen->StartFlash(red, green, blue, strength, frames, TQelgScreen::kFlashOnce);
}

// The camera moves one way, the map on screen the other.
void TGameScreenEffects::Scrolled(int32_t dx, int32_t dy) {
  // Screen and pictures shift together or not at all. A scroll of 16 to the right passes -16 to
  // both horizontal shifts and leaves the vertical ones alone.
  if (!Session.Screen || !Session.Pictures) return;
  if (dx != 0) {
    Session.Screen->ShiftWrapX(-dx);
    Session.Pictures->ShiftX(-dx);
  }
  if (dy != 0) {
    Session.Screen->ShiftWrapY(-dy);
    Session.Pictures->ShiftY(-dy);
  }
}

// Nothing of the screen's effects on the old map goes along.
void TGameScreenEffects::MapChanged() {
  if (Session.Screen) {
    // A flash of strength 0 over 0 frames takes the place of one still in progress.
    Session.Screen->StartFlash(0, 0, 0, 0, 0, TQelgScreen::kFlashOnce);
    Session.Screen->StopAnimation();
  }
  if (Session.Pictures) Session.Pictures->EraseAll();
}

void TGameSaveListeners::ResetExtra() { Battle.ResetExtra(); }

void TGameSaveListeners::ChunkLoaded(uint32_t chunkId) { Battle.ChunkLoaded(chunkId); }

void TGameSaveListeners::LoadFinished() {
  Battle.LoadFinished();
  // Either object may be absent, in which case its part of the reload is skipped.
  if (Session.Screen) Session.Screen->AfterLoad();
  if (Session.Pictures) Session.Pictures->ReloadImages();
}

// --- The services.

TGameServices::TGameServices(TGameSession& session)
    : BattlersWorld(session),
      BattlersMedia(session),
      ScriptScenes(session),
      PartyServices(session, ScriptScenes),
      SaveWorld(session),
      NewGame(session),
      LayerGenerator(session),
      ScreenEffects(session),
      SceneCalls(session, Unprovided.SceneCalls),
      SaveListeners(session, Unprovided.SaveListeners),
      Session(session) {}

// Builds a table of name and presence, then throws for the first row that is absent, so the row
// order decides which name is reported. For a service attached to a session object, the object is
// tested first: a null pointer is not followed, and a missing hero shows up as the missing "hero's
// services". It must run after registration and attachment are done, and a new required service
// needs a row of its own to be covered.
void TGameServices::CheckRegistered() const {
  const TGameSession& s = Session;
  const struct {
    const char* Name;
    bool There;
  } services[] = {
      {"windows' party", HasWindowsParty()},
      {"skill window's heroes", HasSkillWindowHeroes()},
      {"world facts", HasWorldFacts()},
      {"battlers' world", HasBattlersWorld()},
      {"battlers' media", HasBattlersMedia()},
      {"popup renderer", HasPopupRenderer()},
      {"leader sprite", HasLeaderSprite()},
      {"script scenes", HasScriptScenes()},
      {"scene calls", HasSceneCalls()},
      {"screen effects", HasScreenEffects()},
      {"hero screen position", HasHeroScreenPosition()},
      {"hero's services", s.Hero && s.Hero->PartyServices() != nullptr},
      {"map listener", s.WorldMap && s.WorldMap->MapListener() != nullptr},
      {"map layer generator", s.WorldMap && s.WorldMap->LayerGenerator() != nullptr},
      {"field's services", s.Scenes && s.Scenes->Field.SceneServices() != nullptr},
      {"title's new game", s.Scenes && s.Scenes->Title.NewGameStarter() != nullptr},
      {"save world", s.SaveData && s.SaveData->SaveWorld() != nullptr},
      {"save listeners", s.SaveData && s.SaveData->SaveListeners() != nullptr},
  };
  for (const auto& service : services) {
    if (!service.There)
      throw EKestrelError(std::string("Internal error: the ") + service.Name + " service is not registered.");
  }
}
