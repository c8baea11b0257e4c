// The composition root's objects: everything long-lived that the program
// creates at start-up, in the fixed order, owned here for the whole run.
#pragma once

#include <array>
#include <memory>

#include "shell/CommandLine.h"

class TPlatform;
class TVesperDraw;
class TMultiInput;
class TQelDataBase;
class TQelMapTree;
class TQelMap;
class TQelgSaveData;
class TQelgSystem;
class TQelgSystemFacade;
class TQelgMap;
class TQelgPanorama;
class TQelgScreen;
class TQelgPicture;
class TQelgPlayer;
class TQelgPartyInfo;
class TQelgParty;
class TQelgShip;
class TQelgTeleport;
class TQelgScripter;
class TQelgCommonEvent;
class TGameScenes;
class TQelMessagePool;
class TQelMessageWindow;
class TGameSceneHost;
class THeadlessRunner;
class TGameServices;
class TFrameLoop;

struct TGameSession {
  TGameSession();
  ~TGameSession();
  TGameSession(const TGameSession&) = delete;
  TGameSession& operator=(const TGameSession&) = delete;

  TCommandLine CommandLine;
  std::unique_ptr<TPlatform> Platform;
  std::unique_ptr<THeadlessRunner> Runner;
  // The frame loop, the display's client: made before the display.
  std::unique_ptr<TFrameLoop> Loop;
  std::unique_ptr<TVesperDraw> Display;
  std::unique_ptr<TMultiInput> Input;
  std::unique_ptr<TQelMapTree> MapTree;
  std::unique_ptr<TQelMap> Map;
  std::unique_ptr<TQelDataBase> DataBase;
  std::unique_ptr<TQelgSaveData> SaveData;
  std::unique_ptr<TQelgSystem> System;
  // World state beside the system state: its services, the map, the panorama.
  std::unique_ptr<TQelgSystemFacade> SystemServices;
  std::unique_ptr<TQelgPanorama> Panorama;
  std::unique_ptr<TQelgScreen> Screen;
  std::unique_ptr<TQelgPicture> Pictures;
  std::unique_ptr<TQelgMap> WorldMap;
  // The hero records and the party.
  std::unique_ptr<TQelgPlayer> Heroes;
  std::unique_ptr<TQelgPartyInfo> Party;
  // The hero on the map.
  std::unique_ptr<TQelgParty> Hero;
  // Boat, ship and airship.
  std::array<std::unique_ptr<TQelgShip>, 3> Vehicles;
  // The escape point and the teleport destinations.
  std::unique_ptr<TQelgTeleport> Teleports;
  // The main interpreter and the common events' running state.
  std::unique_ptr<TQelgScripter> Scripter;
  std::unique_ptr<TQelgCommonEvent> CommonEvents;
  std::unique_ptr<TQelMessagePool> MessagePool;
  std::unique_ptr<TQelMessageWindow> MessageWindow;
  std::unique_ptr<TGameScenes> Scenes;
  std::unique_ptr<TGameSceneHost> SceneHost;
  // What the floors below ask of the floors above.
  std::unique_ptr<TGameServices> Services;
};

TGameSession& GameSession();
