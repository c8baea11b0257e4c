#include "app/GameMain.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>

#include "app/FrameLoop.h"
#include "app/GameSceneHost.h"
#include "app/GameScenes.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "windows/MessageWindow.h"
#include "windows/SkillWindow.h"
#include "windows/WindowsAccess.h"
#include "audio/AudioHarmony.h"
#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "battlers/QelgPlayer.h"
#include "battlers/HeroWindowHooks.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "files/FilesAccess.h"
#include "files/SaveData.h"
#include "script/CommonEventState.h"
#include "script/ScriptAccess.h"
#include "script/Scripter.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/VesperDraw.h"
#include "input/MultiInput.h"
#include "platform/Platform.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "shell/GameConfig.h"
#include "shell/GameFiles.h"
#include "shell/Random.h"
#include "shell/ShiftJis.h"
#include "shell/Singletons.h"
#include "world/CharacterWorld.h"
#include "world/MapGenerator.h"
#include "script/ScriptSceneHooks.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/QelgShip.h"
#include "world/QelgTeleport.h"
#include "world/QelgPanorama.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"
#include "world/QelgSystem.h"
#include "world/QelgSystemServices.h"
#include "world/WorldAccess.h"

namespace {

// An input script larger than this is not one.
constexpr uint64_t kMaxInputScript = 16 << 20;

TGameSession* CurrentSession = nullptr;

void CommandLineFailure(const std::string& message) { std::cerr << "kestrel: " << message << "\n"; }

bool ReadInputScript(const std::string& path, std::string& text) {
  std::vector<uint8_t> bytes;
  if (PlatformReadFile(path, kMaxInputScript, bytes) != EPlatformReadResult::Ok) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

std::string CurrentFolder() {
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).generic_string();
  return ec ? std::string(".") : folder;
}

// The one error box: full screen gives way to the window first, the game
// title is the caption; the headless platform writes it to standard error.
void ShowError(TGameSession& session, const std::string& message) {
  if (session.Display && session.Display->ScreenMode() == smFullScreen) {
    try {
      session.Display->SetScreenMode(smWindow);
    } catch (...) {
      // The message matters more than the mode.
    }
  }
  session.Platform->MessageBox(DisplayText(GameTitle()), DisplayText(message));
}

// Program entry and main window creation.
bool StartUp(TGameSession& session) {
  TPlatform& platform = *session.Platform;
  const TCommandLine& cl = session.CommandLine;
  InitShellEnvironment(&platform.Settings(), platform.Folders());
  if (!cl.RuntimePackage.empty()) SetRuntimePackageOverride(cl.RuntimePackage);
  TShellSettings& settings = ShellSettings();
  SetGameFolder(ResolveGameFolder(cl.GameFolder, CurrentFolder(), platform.Folders().ExeFolder));
  settings.BattleTestMode = cl.BattleTestMode();
  settings.TestPlayMode = cl.TestPlayMode();
  for (int n = 4; n <= 7; ++n) settings.BattleTestArguments[n - 4] = cl.Argument(n);
  settings.ExeReadOnly = IsFolderReadOnly(GameFolder());
  settings.GameTitle = ReadGameTitle();

  // A folder without a database is no game at all: say so before asking
  // for the run-time package, in the words the database loader uses.
  const std::string database = GameFolder() + kDataBaseFileName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(database, ec))
    throw EFileError("The file " + database + " cannot be opened.");
  if (!IsFullPackage() && RuntimePackageFolder().empty()) {
    platform.MessageBox("Brightmoor", "The Brightmoor Runtime Package is not present or not registered.");
    return false;
  }

  // The display object.
  session.Display = std::make_unique<TVesperDraw>(platform);
  TVesperDraw& display = *session.Display;
  SetVesperDraw(&display);
  display.SetFrameRate(60);
  display.SetMaxLag(20);
  display.SetScreenZoom(cl.Scale >= 2);
  if (cl.Scale >= 2) display.SetZoomScale(cl.Scale);
  display.UseMovie = true;
  display.SetScreenMode(cl.WindowMode() ? smWindow : smFullScreen);
  platform.Display().SetTitle(DisplayText(GameTitle()));
  display.Initialize();
  session.Runner = std::make_unique<THeadlessRunner>(cl);
  display.OnFrameCompleted = [&session](uint64_t index) {
    session.Runner->FrameCompleted(index, session.Display->Board());
  };
  display.OnMain = VesperDrawMain;
  return true;
}

// What the map events and the hero ask of the party, the timers and the
// battle.
void WireHero(TGameSession& session) {
  TQelgWorldHooks& world = WorldHooks();
  world.PartyHasItem = [](int32_t id) { return QelgPartyInfo().HasItem(id); };
  world.HeroInParty = [](int32_t id) { return QelgPartyInfo().IsMember(id); };
  world.TimerFrames = [](int32_t timer) {
    return timer == 1 ? QelgPartyInfo().Timer1Frames : QelgPartyInfo().Timer2Frames;
  };
  // Party and timer changes choose the event pages again.
  BattlersHooks().RefreshEvents = [] { CharacterWorld().RefreshEventPages(); };
  TQelgPartyHooks& hero = session.Hero->Hooks();
  // Gap: the members' own per-step effects.
  hero.StepTaken = [] { QelgPartyInfo().CountStep(); };
  hero.TerrainDamage = [](int32_t d) {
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
  };
  // Terrain damage flashes the screen.
  hero.FlashScreen = [](int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) {
    QelgScreen().StartFlash(red, green, blue, strength, frames, TQelgScreen::kFlashOnce);
  };
  hero.StartBattle = [](const TQelgEncounter& encounter) {
    TQelgScriptSceneHooks& scenes = ScriptSceneHooks();
    if (!scenes.SetUpBattle || !scenes.StartBattle) return;
    TQelgBattleSetup setup;
    setup.MonsterGroupId = encounter.MonsterGroupId;
    setup.BackdropName = encounter.BackgroundName;
    setup.TerrainId = encounter.TerrainId;
    setup.EscapeAllowed = true;
    setup.DefeatAllowed = false;
    setup.FirstStrike = encounter.FirstStrike;
    setup.StartedByEvent = false;
    scenes.SetUpBattle(setup);
    scenes.StartBattle();
  };
}

// What the windows read of the party and the hero, and where the heroes'
// messages go.
void WireWindows() {
  TWindowsHooks& h = WindowsHooks();
  h.Gold = [] { return QelgPartyInfo().Gold; };
  h.FirstMemberId = [] {
    const TQelgPartyInfo& party = QelgPartyInfo();
    return party.MemberCount > 0 ? party.MemberId(0) : 0;
  };
  h.HeroName = [](int32_t id) { return QelgPlayer().Hero(id).Name(); };
  h.ItemEntries = [](int32_t hero) {
    return hero <= 0 ? QelgPartyInfo().ItemEntryCount : QelgPlayer().Hero(hero).BattleItemCount;
  };
  h.ItemIdAt = [](int32_t hero, int32_t i) {
    return hero <= 0 ? QelgPartyInfo().ItemIdAt(i) : QelgPlayer().Hero(hero).BattleItemAt(i);
  };
  h.ItemCountAt = [](int32_t hero, int32_t i) {
    return hero <= 0 ? QelgPartyInfo().ItemCountAt(i) : QelgPlayer().Hero(hero).BattleItemCountAt(i);
  };
  h.CanUseItem = [](int32_t hero, int32_t id) {
    return hero <= 0 ? QelgPartyInfo().CanUseItem(id) : QelgPlayer().Hero(hero).CanUseItem(id);
  };
  h.HeroScreenY = [] { return HasQelgParty() ? QelgParty().ScreenY() : 120; };
  BattlersHooks().QueueMessage = [](const std::string& line) { QelMessagePool().Add(line); };
  ConnectSkillWindow();
}

// What the map and scene-call commands ask of the scenes and the world.
void WireScriptScenes(TGameSession& session) {
  TQelgScriptSceneHooks& h = ScriptSceneHooks();
  TGameScenes& scenes = *session.Scenes;
  h.RequestTransfer = [&scenes](int32_t map, int32_t x, int32_t y, int32_t direction) {
    scenes.Field.RequestTransfer(map, x, y, direction);
  };
  h.ExecuteTransfer = [&scenes] { scenes.Field.ExecuteTransfer(); };
  h.ScreenErased = [] { return SceneHost().Brightness() == 0; };
  h.EraseScreen = [&scenes](int32_t transition) { scenes.Field.EraseScreen(transition); };
  h.ShowScreen = [&scenes](int32_t transition) { scenes.Field.ShowScreen(transition); };
  // The battle scene takes what it has fields for.
  h.SetUpBattle = [&scenes](const TQelgBattleSetup& setup) {
    scenes.Battle.TestBattle = false;
    scenes.Battle.MonsterGroupID = setup.MonsterGroupId;
    scenes.Battle.BattleCondition = setup.Condition;
    scenes.Battle.TerrainID = setup.TerrainId;
  };
  h.SetBattleCondition = [&scenes](int32_t condition) { scenes.Battle.BattleCondition = condition; };
  h.StartBattle = [&scenes] { scenes.Field.StartBattle(); };
  h.CheckGameOver = [&scenes] { scenes.Field.CheckGameOver(); };
  h.Inn = [&scenes] { scenes.Field.Inn(); };
  h.FadeOut = [&scenes](bool battle, double step) {
    if (battle) {
      scenes.Battle.FadeOut(step);
    } else {
      scenes.Field.FadeOut(step);
    }
  };
  h.Vehicle = [&session](int32_t kind) -> TQelgShip* {
    return kind >= 1 && kind <= 3 ? session.Vehicles[static_cast<size_t>(kind - 1)].get() : nullptr;
  };
  h.Teleports = [&session] { return session.Teleports.get(); };
}

// Main window first shown: the long-lived objects in their fixed order.
// A generated map unit gets new layers each time it is loaded, built around
// the hero's cell with the terrain joins of the map's tileset picture.
void WireMapGenerator(TGameSession& session) {
  session.WorldMap->Hooks().GenerateLayers = [&session](TQelMap& unit) {
    const TQelgMap& map = *session.WorldMap;
    TQelChipSetGraphic& chips = session.Scenes->Field.ChipSet();
    chips.SetTileset(&QelChipSet().Get(map.TilesetOverride != 0 ? map.TilesetOverride : unit.ChipSetID));
    TQelMapGenerator generator(GameRandom(), TQelMapGenerator::SameAsOf(chips));
    generator.GenerateLayers(unit, TQelMapCell{session.Hero->X, session.Hero->Y},
                             TQelMapGenerator::VehicleStarts(QelMapTree().StartPositions(), unit.ID));
  };
}

void CreateGameObjects(TGameSession& session) {
  TVesperDraw& display = *session.Display;
  // 1. Repaint once.
  display.Board().Clear();
  display.Present();
  // 2. The audio facade and its players. Audio never raises: without a
  // usable device the game runs silent.
  AudioAttachDevice(session.Platform->AudioDevice(), session.CommandLine.SoundFont);
  AudioCreate();
  AudioInitMidi();
  AudioInitWave();
  // 3. The random generator.
  Randomize(session.CommandLine.Seed ? *session.CommandLine.Seed : ClockSeed());
  // 4. The input object, fed every platform event by the display.
  session.Input = std::make_unique<TMultiInput>();
  SetMultiInput(session.Input.get());
  display.OnEvent = [input = session.Input.get()](const TPlatformEvent& event) { input->HandleEvent(event); };
  // 5. The map tree and the current map (ID 0), then the map tree file.
  session.MapTree = std::make_unique<TQelMapTree>();
  SetQelMapTree(session.MapTree.get());
  session.Map = std::make_unique<TQelMap>();
  session.Map->ID = 0;
  SetQelMap(session.Map.get());
  session.MapTree->Load(GameFolder());
  // 6. The database with every table.
  session.DataBase = std::make_unique<TQelDataBase>();
  SetDataBase(session.DataBase.get());
  session.DataBase->LoadFromFolder(GameFolder());
  // 7. The save-data container and the world state, reset to a new game's
  // defaults. Gap: the world-state objects register with the container as
  // they are built; the system state is the first.
  session.SaveData = std::make_unique<TQelgSaveData>(*session.MapTree);
  SetQelgSaveData(session.SaveData.get());
  session.System = std::make_unique<TQelgSystem>();
  SetQelgSystem(session.System.get());
  // World state: the system state (chunk 101), the map (111) and the
  // panorama (112); ResetWorld resets each registered object.
  session.SystemServices = std::make_unique<TQelgSystemFacade>();
  session.System->AttachServices(session.SystemServices.get());
  session.SaveData->Register(101, *session.System);
  session.Panorama = std::make_unique<TQelgPanorama>();
  SetQelgPanorama(session.Panorama.get());
  session.WorldMap = std::make_unique<TQelgMap>();
  session.WorldMap->AttachPanorama(session.Panorama.get());
  SetQelgMap(session.WorldMap.get());
  session.SaveData->Register(111, *session.WorldMap);
  session.SaveData->Register(112, *session.Panorama);
  // The screen effects (102) and the pictures (103) follow the map's
  // scrolling; once a save is in, the pictures load their images and a
  // playing map animation its picture.
  session.Screen = std::make_unique<TQelgScreen>();
  SetQelgScreen(session.Screen.get());
  session.Pictures = std::make_unique<TQelgPicture>();
  SetQelgPicture(session.Pictures.get());
  session.SaveData->Register(102, *session.Screen);
  session.SaveData->Register(103, *session.Pictures);
  session.WorldMap->Hooks().Scrolled = [screen = session.Screen.get(), pictures = session.Pictures.get()](
                                           int32_t dx, int32_t dy) {
    // The camera moves one way, the map on screen the other.
    if (dx != 0) {
      screen->ShiftWrapX(-dx);
      pictures->ShiftX(-dx);
    }
    if (dy != 0) {
      screen->ShiftWrapY(-dy);
      pictures->ShiftY(-dy);
    }
  };
  session.SaveData->Hooks().LoadFinished = [screen = session.Screen.get(), pictures = session.Pictures.get()] {
    screen->AfterLoad();
    pictures->ReloadImages();
  };
  // The hero records (108) and the party (109), which also fills the save
  // header and takes its faces through the system services.
  session.Heroes = std::make_unique<TQelgPlayer>();
  SetQelgPlayer(session.Heroes.get());
  session.Party = std::make_unique<TQelgPartyInfo>(true);
  SetQelgPartyInfo(session.Party.get());
  BattlersHooks().LoadPicture = [services = session.SystemServices.get()](
                                    TVesperSheet& sheet, const std::string& name, const std::string& folder) {
    services->LoadPicture(sheet, name, folder);
  };
  session.SaveData->Register(108, *session.Heroes);
  session.SaveData->Register(109, *session.Party);
  session.SaveData->Hooks().FillHeader = FillSaveHeaderFromParty;
  // The main interpreter (113) and the common events' interpreters (114).
  // Parallel map events run the interpreter of the script floor.
  RegisterEventInterpreter();
  session.Scripter = std::make_unique<TQelgScripter>();
  SetQelgScripter(session.Scripter.get());
  session.CommonEvents = std::make_unique<TQelgCommonEvent>();
  SetQelgCommonEvents(session.CommonEvents.get());
  session.SaveData->Register(113, *session.Scripter);
  session.SaveData->Register(114, *session.CommonEvents);
  // The hero (104), whose sprite is the first party member's.
  session.Hero = std::make_unique<TQelgParty>();
  SetQelgParty(session.Hero.get());
  session.Hero->Hooks().LeaderSprite = [party = session.Party.get()](std::string& name, int32_t& index,
                                                                      int32_t& transparency) {
    const TQelgPlayerItem* leader = party->Member(0);
    if (leader == nullptr) return false;
    name = leader->SpriteFile();
    index = leader->SpriteIndex();
    transparency = leader->SpriteTransparency();
    return true;
  };
  WireHero(session);
  session.SaveData->Register(104, *session.Hero, [] {
    auto scratch = std::make_unique<TQelgParty>();
    scratch->LoadsMapOnRead = false;
    return scratch;
  });
  // The boat, ship and airship (105 to 107).
  for (int32_t kind = TQelgShip::kBoat; kind <= TQelgShip::kAirship; ++kind) {
    auto& vehicle = session.Vehicles[static_cast<size_t>(kind - 1)];
    vehicle = std::make_unique<TQelgShip>(kind);
    session.SaveData->Register(static_cast<uint32_t>(104 + kind), *vehicle,
                               [kind] { return std::make_unique<TQelgShip>(kind); });
  }
  // The escape point and teleport destinations (110).
  session.Teleports = std::make_unique<TQelgTeleport>();
  session.SaveData->Register(110, *session.Teleports);
  session.SaveData->ResetWorld();
  // 8. The message pool and the message window; they draw with the system
  // graphic and read the party through the windows' hooks.
  if (session.System->Graphic() != nullptr) SetQelSystemGraphic(session.System->Graphic());
  session.MessagePool = std::make_unique<TQelMessagePool>();
  SetQelMessagePool(session.MessagePool.get());
  session.MessageWindow = std::make_unique<TQelMessageWindow>();
  SetQelMessageWindow(session.MessageWindow.get());
  WireWindows();
  // 9. The nine scenes, in scene-number order.
  session.Scenes = std::make_unique<TGameScenes>();
  SetGameScenes(session.Scenes.get());
  // The field scene serves the hero and the map; a new game places the hero
  // at the start position and opens the field.
  session.Scenes->Field.AttachHero(session.Hero.get());
  session.Scenes->Field.AttachVehicles(session.Vehicles[0].get(), session.Vehicles[1].get(),
                                       session.Vehicles[2].get());
  // Each frame on the map the field runs the parallel common events; the
  // message window, the timers and the main interpreter it reaches itself.
  // A battle started on the map goes to the battle scene.
  session.Scenes->Field.Hooks().ParallelCommonEvents = [] { QelgCommonEvents().RunParallelCommonEvents(); };
  // A transfer to another map, whoever asked for it: no surviving script
  // belongs to the old map's events.
  session.Scenes->Field.Hooks().MapChanged = [] { ClearEventIdsAfterMapChange(); };
  session.Scenes->Field.AttachBattle(&session.Scenes->Battle);
  // While a script runs or a message is shown the hero takes no steps and
  // the cancel key asks for no menu.
  WorldHooks().InterpreterRunning = [] { return QelgScripter().IsRunning(); };
  session.Hero->Hooks().MessageShown = [] { return QelMessageWindow().HasImage(); };
  session.Scenes->Title.NewGame = [data = session.SaveData.get()] { data->NewGame(); };
  session.SaveData->Hooks().StartNewGame = [scenes = session.Scenes.get()](const TQelMapStartPosition& start) {
    scenes->Field.StartAt(start.PartyMapID, start.PartyX, start.PartyY);
    QelgSystem().SceneNumber = snField;
  };
  session.SceneHost = std::make_unique<TGameSceneHost>(display, *session.Input, *session.System);
  SetSceneHost(session.SceneHost.get());
  WireScriptScenes(session);
  WireMapGenerator(session);
}

// The window closes: blank the screen twice and shut the audio down.
void CloseWindow(TGameSession& session) {
  if (session.Display) {
    for (int i = 0; i < 2; ++i) {
      session.Display->Board().Clear();
      session.Display->Present();
    }
  }
  AudioDestroy();
}

void FinishRun(TGameSession& session) {
  if (!session.Runner) return;
  for (const std::string& warning : session.Runner->EndOfRun()) std::cerr << "kestrel: " << warning << "\n";
}

int RunGame(TGameSession& session) {
  try {
    if (!StartUp(session)) return 1;
    CreateGameObjects(session);
    SetStartSlot(session.CommandLine.LoadSlot);
    try {
      session.Display->Run();
    } catch (const EKestrelRunEnd&) {
      // The run reached its last frame: a clean end with the end-of-run actions.
    }
    FinishRun(session);
    CloseWindow(session);
    return 0;
  } catch (const EVesperDrawAbort&) {
    CloseWindow(session);
    return 0;
  } catch (const std::bad_alloc&) {
    ShowError(session, "Insufficient memory.");
  } catch (const std::exception& e) {
    ShowError(session, e.what());
  }
  return 1;
}

}  // namespace

TGameSession::TGameSession() = default;

TGameSession::~TGameSession() {
  // The audio callback must stop before anything it could reach goes.
  AudioDestroy();
  AudioDetachDevice();
  // The accessors must not outlive their objects.
  ScriptSceneHooks() = TQelgScriptSceneHooks();
  SetSceneHost(nullptr);
  SetGameScenes(nullptr);
  SetQelMessageWindow(nullptr);
  SetQelMessagePool(nullptr);
  SetQelSystemGraphic(nullptr);
  WindowsHooks() = TWindowsHooks();
  SkillWindowHooks() = TSkillWindowHooks();
  WorldHooks() = TQelgWorldHooks();
  SetQelgScripter(nullptr);
  SetQelgCommonEvents(nullptr);
  SetQelgMap(nullptr);
  SetQelgPanorama(nullptr);
  SetQelgScreen(nullptr);
  SetQelgPicture(nullptr);
  SetQelgParty(nullptr);
  BattlersHooks() = TBattlersHooks();
  SetQelgPartyInfo(nullptr);
  SetQelgPlayer(nullptr);
  SetQelgSystem(nullptr);
  SetQelgSaveData(nullptr);
  SetDataBase(nullptr);
  SetQelMap(nullptr);
  SetQelMapTree(nullptr);
  SetMultiInput(nullptr);
  SetVesperDraw(nullptr);
  InitShellEnvironment(nullptr, TPlatformFolders{});
}

TGameSession& GameSession() {
  if (!CurrentSession) throw EKestrelError("Internal error: no game session.");
  return *CurrentSession;
}

int GameMain(int argc, const char* const* argv) {
  TGameSession session;
  try {
    session.CommandLine = ParseCommandLine(argc, argv);
  } catch (const ECommandLineError& e) {
    CommandLineFailure(e.what());
    return 2;
  }
  const TCommandLine& cl = session.CommandLine;
  if (cl.Help) {
    std::cout << CommandLineHelp("kestrel");
    return 0;
  }
  if (cl.Version) {
    std::cout << VersionText();
    return 0;
  }

  try {
    if (cl.Headless) {
      THeadlessOptions options;
      if (!cl.InputFile.empty() && !ReadInputScript(cl.InputFile, options.InputScript)) {
        CommandLineFailure("cannot read the input file '" + cl.InputFile + "'");
        return 2;
      }
      options.AudioOut = cl.AudioOut;
      session.Platform = TPlatform::CreateHeadless(options);
    } else {
      session.Platform = TPlatform::CreateSdl();
    }
  } catch (const std::exception& e) {
    // A malformed input script names its line; a missing display says so.
    CommandLineFailure(e.what());
    return cl.Headless ? 2 : 1;
  }

  CurrentSession = &session;
  const int code = RunGame(session);
  CurrentSession = nullptr;
  return code;
}
