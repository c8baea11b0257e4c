#include "app/GameMain.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>

#include "app/FrameLoop.h"
#include "app/GameSceneHost.h"
#include "app/GameServices.h"
#include "app/GameEncoding.h"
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
#include "shell/TextEncoding.h"
#include "shell/Singletons.h"
#include "world/CharacterWorld.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/QelgShip.h"
#include "world/QelgTeleport.h"
#include "world/ScreenEffects.h"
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

  // The run controls and the frame loop, then the display object, whose
  // events and frames the loop receives.
  session.Runner = std::make_unique<THeadlessRunner>(cl);
  session.Loop = std::make_unique<TFrameLoop>(*session.Runner);
  session.Display = std::make_unique<TVesperDraw>(platform, *session.Loop);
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
  return true;
}

// What the map events and the hero ask of the party, the timers and the
// battle, and what the hero and the map ask of the screen effects.
void WireHero(TGameSession& session) {
  TGameServices& services = *session.Services;
  SetWorldFacts(&services.WorldFacts);
  // Party and timer changes choose the event pages again.
  SetBattlersWorld(&services.BattlersWorld);
  session.Hero->AttachServices(&services.PartyServices);
  SetScreenEffects(&services.ScreenEffects);
}

// What the windows read of the party and the hero.
void WireWindows(TGameSession& session) {
  SetWindowsParty(&session.Services->PartyWindows);
  SetSkillWindowHeroes(&session.Services->HeroSkills);
}

// What the map and scene-call commands ask of the scenes and the world. A
// scene routine that waits frames returns early when the frame loop is being
// left; the interpreter that called it is then unwound to the loop.
void WireScriptScenes(TGameSession& session) {
  SetScriptScenes(&session.Services->ScriptScenes);
  SetSceneCalls(&session.Services->SceneCalls);
}

// Main window first shown: the long-lived objects in their fixed order.
// A generated map unit gets new layers each time it is loaded, built around
// the hero's cell with the terrain joins of the map's tileset picture.
void CreateGameObjects(TGameSession& session) {
  TVesperDraw& display = *session.Display;
  session.Services = std::make_unique<TGameServices>(session);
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
  // 4. The input object, fed every platform event by the display through
  // the frame loop.
  session.Input = std::make_unique<TMultiInput>();
  SetMultiInput(session.Input.get());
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
  // The code page of the game's text, then the title read in it.
  const TEncodingChoice encoding =
      ChooseGameEncoding(session.CommandLine.Encoding, GameFolder(), *session.DataBase, *session.MapTree);
  if (encoding.Reason.rfind("Kestrel.ini: ", 0) == 0) std::fprintf(stderr, "kestrel: %s\n", encoding.Reason.c_str());
  SetGameEncoding(encoding.Encoding);
  session.Platform->Display().SetTitle(DisplayText(GameTitle()));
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
  session.WorldMap->AttachLayerGenerator(&session.Services->LayerGenerator);
  SetQelgMap(session.WorldMap.get());
  session.SaveData->Register(111, *session.WorldMap);
  session.SaveData->Register(112, *session.Panorama);
  // The screen effects (102) and the pictures (103); the map's scrolling
  // moves them and the save listeners rebuild them after a load.
  session.Screen = std::make_unique<TQelgScreen>();
  SetQelgScreen(session.Screen.get());
  session.Pictures = std::make_unique<TQelgPicture>();
  SetQelgPicture(session.Pictures.get());
  session.SaveData->Register(102, *session.Screen);
  session.SaveData->Register(103, *session.Pictures);
  // The hero records (108) and the party (109), which also fills the save
  // header and takes its faces through the system services.
  session.Heroes = std::make_unique<TQelgPlayer>();
  SetQelgPlayer(session.Heroes.get());
  session.Party = std::make_unique<TQelgPartyInfo>(true);
  SetQelgPartyInfo(session.Party.get());
  SetBattlersMedia(&session.Services->BattlersMedia);
  SetPopupRenderer(&session.Services->Unprovided.Popups);
  SetLeaderSprite(&session.Services->Unprovided.Leader);
  session.SaveData->Register(108, *session.Heroes);
  session.SaveData->Register(109, *session.Party);
  session.SaveData->AttachWorld(&session.Services->SaveWorld);
  session.SaveData->AttachListeners(&session.Services->SaveListeners);
  session.SaveData->AttachClock(&session.Services->SaveClock);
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
  // graphic and read the party through the windows' services.
  if (session.System->Graphic() != nullptr) SetQelSystemGraphic(session.System->Graphic());
  session.MessagePool = std::make_unique<TQelMessagePool>();
  SetQelMessagePool(session.MessagePool.get());
  session.MessageWindow = std::make_unique<TQelMessageWindow>();
  SetQelMessageWindow(session.MessageWindow.get());
  WireWindows(session);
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
  session.Scenes->Field.AttachServices(&session.Services->FieldServices);
  session.Scenes->Field.AttachBattle(&session.Scenes->Battle);
  session.Scenes->Title.AttachNewGame(&session.Services->NewGame);
  // The title starts games and opens the load screen; both fade the field in.
  // Test play and scripted runs (unless --title asks for it) go without the menu.
  TGameScenes& scenes = *session.Scenes;
  scenes.Title.Attach(&scenes.Field, &scenes.SaveFile);
  scenes.Title.ShowsMenu = !TestPlayMode() && (!session.CommandLine.Headless || session.CommandLine.Title);
  scenes.SaveFile.AttachField(&scenes.Field);
  SetHeroScreenPosition(&session.Services->Unprovided.HeroPosition);
  session.SceneHost = std::make_unique<TGameSceneHost>(display, *session.Loop, *session.Input, *session.System);
  SetSceneHost(session.SceneHost.get());
  WireScriptScenes(session);
  session.Services->CheckRegistered();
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
    session.Loop->SetStartSlot(session.CommandLine.LoadSlot);
    // A close of the program ends it silently; the run's last frame and the
    // end of a battle test run the end-of-run actions first.
    if (session.Loop->Run() == EGameEnd::Finished) FinishRun(session);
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
  SetSceneCalls(nullptr);
  SetScriptScenes(nullptr);
  SetHeroScreenPosition(nullptr);
  SetScreenEffects(nullptr);
  SetSceneHost(nullptr);
  SetGameScenes(nullptr);
  SetQelMessageWindow(nullptr);
  SetQelMessagePool(nullptr);
  SetQelSystemGraphic(nullptr);
  SetWindowsParty(nullptr);
  SetSkillWindowHeroes(nullptr);
  SetWorldFacts(nullptr);
  SetQelgScripter(nullptr);
  SetQelgCommonEvents(nullptr);
  SetQelgMap(nullptr);
  SetQelgPanorama(nullptr);
  SetQelgScreen(nullptr);
  SetQelgPicture(nullptr);
  SetQelgParty(nullptr);
  SetLeaderSprite(nullptr);
  SetPopupRenderer(nullptr);
  SetBattlersMedia(nullptr);
  SetBattlersWorld(nullptr);
  SetQelgPartyInfo(nullptr);
  SetQelgPlayer(nullptr);
  SetQelgSystem(nullptr);
  SetQelgSaveData(nullptr);
  SetDataBase(nullptr);
  SetQelMap(nullptr);
  SetQelMapTree(nullptr);
  SetMultiInput(nullptr);
  SetVesperDraw(nullptr);
  SetGameEncoding(TTextEncoding());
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
      session.Platform = TPlatform::CreateSdl(cl.Present);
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
