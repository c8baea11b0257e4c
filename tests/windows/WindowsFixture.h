// A registered world for the window tests: a generated window skin with the
// built-in face, a small database (two items, the currency term), the
// system state with recorded sounds, a party behind the window hooks (two
// heroes, money, an inventory) and the input object. Frames are stepped by
// hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "graphics/SystemGraphicFixture.h"
#include "input/MultiInput.h"
#include "platform/Errors.h"
#include "shell/GameConfig.h"
#include "shell/Singletons.h"
#include "windows/WindowsAccess.h"
#include "world/QelgSystem.h"
#include "world/QelgSystemServices.h"

// Records the sounds played; everything else does nothing.
class TSoundRecorder : public TQelgSystemServices {
 public:
  void PlayMusic(const std::string&) override {}
  void MusicFadeIn(int) override {}
  void MusicFadeOut(int) override {}
  void MusicVolume(int) override {}
  void MusicTempo(int) override {}
  void MusicBalance(int) override {}
  void StopMusic() override {}
  void PlaySound(const std::string& name, int, int, int) override { Sounds.push_back(name); }
  void PreloadSound(const std::string&) override {}
  void ReleaseSound(const std::string&) override {}
  void ResetFrameClock() override {}
  void LoadSystemGraphic(const std::string&, const std::string&, const std::string&, bool, int) override {}
  void LoadPicture(TVesperSheet& sheet, const std::string&, const std::string&) override { sheet.SetSize(0, 0); }

  std::vector<std::string> Sounds;
};

// The party as the windows see it.
struct TFakeParty final : public TWindowsParty {
  std::vector<int32_t> Members{1};
  int32_t Money = 0;
  int32_t HeroY = 120;
  // A name every hero answers with, when set.
  std::string EveryName;
  std::vector<std::pair<int32_t, int32_t>> Items;  // (ID, count)
  std::vector<int32_t> Unusable;

  int32_t HeroScreenY() override { return HeroY; }
  int32_t Gold() override { return Money; }
  int32_t FirstMemberId() override { return Members.empty() ? 0 : Members[0]; }
  std::string HeroName(int32_t id) override {
    if (!EveryName.empty()) return EveryName;
    if (id == 1) return "Alex";
    if (id == 2) return "Brianna";
    throw EReferenceError("Event script referenced a hero that does not exist.");
  }
  int32_t ItemEntries(int32_t) override { return static_cast<int32_t>(Items.size()); }
  int32_t ItemIdAt(int32_t, int32_t i) override { return Items.at(static_cast<size_t>(i)).first; }
  int32_t ItemCountAt(int32_t, int32_t i) override { return Items.at(static_cast<size_t>(i)).second; }
  bool CanUseItem(int32_t, int32_t id) override {
    return std::find(Unusable.begin(), Unusable.end(), id) == Unusable.end();
  }
};

class TWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Graphic.Load("Skin", "Skin2", "");
    text_pictures::UseBuiltinFace(Graphic);
    SetQelSystemGraphic(&Graphic);

    Db = std::make_unique<TQelDataBase>();
    Db->Item.GetOrCreate(1).Name = "Potion";
    Db->Item.GetOrCreate(1).Description = "Heals a little";
    Db->Item.GetOrCreate(2).Name = "Ether";
    Db->Vocabulary.SetTerm(95, "G");
    SetDataBase(Db.get());

    SetQelgSystem(&System);
    SetMultiInput(&Input);
    System.AttachServices(&Recorder);
    const char* names[] = {"cursor", "decision", "cancel", "buzzer"};
    for (int slot = 0; slot < 4; ++slot) {
      TQelSound sound;
      sound.FileName = names[slot];
      System.SetSystemSound(static_cast<TSystemSoundSlot>(slot), sound);
    }
    System.SceneNumber = snField;
    System.MessageAvoidHero = false;
    ShellSettings().TestPlayMode = false;
    SetWindowsParty(&Party);
  }

  void TearDown() override {
    ShellSettings().TestPlayMode = false;
    SetWindowsParty(nullptr);
    System.AttachServices(nullptr);
    SetMultiInput(nullptr);
    SetQelgSystem(nullptr);
    SetDataBase(nullptr);
    SetQelSystemGraphic(nullptr);
  }

  // Holds or lets go of a key; the next Frame sees the change.
  void Hold(EKey key) { Input.HandleEvent({EPlatformEventType::KeyDown, key}); }
  void Release(EKey key) { Input.HandleEvent({EPlatformEventType::KeyUp, key}); }

  // One frame: the input sample, then every window's update.
  template <typename... TWindows>
  void Frame(TWindows&... windows) {
    Input.Update();
    (windows.Update(), ...);
  }
  // A key pressed for exactly one frame.
  template <typename... TWindows>
  void Tap(EKey key, TWindows&... windows) {
    Hold(key);
    Frame(windows...);
    Release(key);
  }
  template <typename TWindow>
  void Frames(int n, TWindow& window) {
    for (int i = 0; i < n; ++i) Frame(window);
  }

  std::vector<std::string> TakeSounds() { return std::exchange(Recorder.Sounds, {}); }

  text_pictures::TSystemFolder Folder;
  TQelSystemGraphic Graphic;
  std::unique_ptr<TQelDataBase> Db;
  TSoundRecorder Recorder;
  TQelgSystem System;
  TFakeParty Party;
  TMultiInput Input;
};
