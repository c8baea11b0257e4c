// A small database with heroes, a class, items, skills, conditions and
// attributes, registered together with the party, the hero records and a
// system state for the scene number. Each test changes what it needs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "battlers/QelgPlayer.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "shell/Random.h"
#include "shell/Singletons.h"
#include "world/QelgSystem.h"

// What the battlers ask of the floors above, recorded: the queued messages,
// the pictures a test draws, the event refreshes and leader changes.
class TFakeBattlersServices final : public TQelgBattlersMedia, public TQelgBattlersWorld, public TQelgLeaderSprite {
 public:
  using TPicture = std::function<void(TVesperSheet&, const std::string& name, const std::string& folder)>;

  void QueueMessage(const std::string& line) override { Messages.push_back(line); }
  void LoadPicture(TVesperSheet& sheet, const std::string& name, const std::string& folder) override {
    if (Picture) Picture(sheet, name, folder);
  }
  int32_t TeleportCount() override { return Teleports; }
  bool InVehicle() override { return Aboard; }
  int32_t EscapeMapId() override { return EscapeMap; }
  // ResetWorld clears neither this count nor LeaderChanges, so a test that resets midway must
  // compare with the earlier value.
  void RefreshEvents() override { ++Refreshes; }
  void LeaderChanged() override { ++LeaderChanges; }

  std::vector<std::string>& Messages;
  explicit TFakeBattlersServices(std::vector<std::string>& messages) : Messages(messages) {}
  TPicture Picture;
  int32_t Teleports = 0;
  bool Aboard = false;
  int32_t EscapeMap = 0;
  int Refreshes = 0;
  int LeaderChanges = 0;
};

// Holds the whole world of a test as members and registers raw pointers to them. GoogleTest builds
// a new fixture object for each test, so changes to the database or the services do not carry
// over.
class TBattlersTest : public ::testing::Test {
 protected:
  // The values are database ids and start at 1; a byte list over ids keeps id n at index n - 1.
  enum : int32_t {
    kSword = 1,
    kAxe = 2,         // two-handed
    kShield = 3,
    kArmour = 4,
    kHelmet = 5,
    kRing = 6,
    kCursedAxe = 7,   // two-handed and cursed
    kPotion = 8,
    kCursingMail = 9, // armour that inflicts condition kPoison
    kDagger = 10,
  };
  enum : int32_t { kDeath = 1, kWeak = 2, kStrong = 3, kSleep = 4, kSilence = 5, kPoison = 6 };
  enum : int32_t { kFire = 1, kHeal = 2, kSlash = 3, kBlaze = 4 };

  void SetUp() override {
    Db = std::make_unique<TQelDataBase>();
    for (int32_t id = 1; id <= 3; ++id) {
      TQelPlayerItem& hero = Db->Player.GetOrCreate(id);
      hero.Name = "Hero" + std::to_string(id);
      for (int32_t level = 1; level <= 99; ++level) {
        // The curves are straight lines, so expected values can be worked out by hand: at level 5,
        // curve 0 gives 150 and curve 2 gives 15.
        hero.SetCurve(0, level, 100 + 10 * level);
        hero.SetCurve(1, level, 20 + level);
        hero.SetCurve(2, level, 10 + level);
        hero.SetCurve(3, level, 20 + level);
        hero.SetCurve(4, level, 30 + level);
        hero.SetCurve(5, level, 40 + level);
      }
      hero.BattleCommands = {1, 2, 3, 4, -1, -1, -1};
    }
    Db->Player.GetOrCreate(2).TwoWeapons = true;
    // The first skill is due at level 1 and the second at level 5, so a rise from 4 to 5 crosses a
    // learning step.
    AddLearning(Db->Player.GetOrCreate(1), 1, kFire);
    AddLearning(Db->Player.GetOrCreate(1), 5, kHeal);

    TQelJobItem& knight = Db->Job.GetOrCreate(1);
    knight.Name = "Knight";
    for (int32_t level = 1; level <= 99; ++level) {
      // Curves 0, 2 and 3 lie above the heroes' at every level and 1, 4 and 5 below, so class
      // values can be told from hero values in both directions: at level 1, curve 0 is 320 against
      // 110 and curve 1 is 5 against 21.
      knight.SetCurve(0, level, 300 + 20 * level);
      knight.SetCurve(1, level, 5);
      knight.SetCurve(2, level, 50 + 2 * level);
      knight.SetCurve(3, level, 60 + 2 * level);
      knight.SetCurve(4, level, 10);
      knight.SetCurve(5, level, 30);
    }
    knight.BattleCommands = {1, 5, -1, -1, -1, -1, -1};
    // The key 1 numbers the entry in the class's list and is not the skill id; both lines reach
    // the same entry.
    knight.Skills.GetOrCreate(1).Level = 1;
    knight.Skills.GetOrCreate(1).SkillId = kSlash;

    Item(kSword, TQelItemItem::Weapon).Attack = 10;
    Item(kAxe, TQelItemItem::Weapon).Attack = 30;
    Db->Item.GetOrCreate(kAxe).TwoHanded = 1;
    Item(kShield, TQelItemItem::Shield).Defence = 5;
    Item(kArmour, TQelItemItem::Armour).Defence = 8;
    Item(kHelmet, TQelItemItem::Helmet).Defence = 2;
    Item(kRing, TQelItemItem::Accessory).Agility = 3;
    Item(kCursedAxe, TQelItemItem::Weapon).Attack = 40;
    Db->Item.GetOrCreate(kCursedAxe).TwoHanded = 1;
    Db->Item.GetOrCreate(kCursedAxe).Cursed = true;
    Item(kPotion, TQelItemItem::Medicine).HpAmount = 50;
    TQelItemItem& mail = Item(kCursingMail, TQelItemItem::Armour);
    mail.InflictsConditions = 1;
    // Count and list length agree: six bytes, of which only the last, for kPoison, is set.
    mail.ConditionCount = kPoison;
    mail.Conditions.assign(kPoison, 0);
    mail.Conditions[kPoison - 1] = 1;
    Item(kDagger, TQelItemItem::Weapon).Attack = 4;

    for (int32_t id = 1; id <= 6; ++id) Db->Status.GetOrCreate(id).Name = "Cond" + std::to_string(id);
    Db->Status.GetOrCreate(kDeath).Priority = 100;
    Db->Status.GetOrCreate(kDeath).Persistent = 1;
    Db->Status.GetOrCreate(kPoison).Persistent = 1;

    Db->Skill.GetOrCreate(kFire).Name = "Fire";
    Db->Skill.GetOrCreate(kFire).AffectsHp = true;
    Db->Skill.GetOrCreate(kFire).Cost = 5;
    Db->Skill.GetOrCreate(kHeal).Name = "Heal";
    Db->Skill.GetOrCreate(kHeal).Scope = TQelSkillItem::OneAlly;
    Db->Skill.GetOrCreate(kHeal).AffectsHp = true;
    Db->Skill.GetOrCreate(kSlash).Name = "Slash";
    Db->Skill.GetOrCreate(kBlaze).Name = "Blaze";
    Db->Attrib.GetOrCreate(1).Name = "Blade";
    Db->Attrib.GetOrCreate(2).Name = "Flame";
    Db->Attrib.GetOrCreate(2).Kind = 1;
    for (int32_t id = 1; id <= 6; ++id) Db->Battle.Commands.GetOrCreate(id).Name = "Cmd" + std::to_string(id);
    Db->System.PartyCount = 1;
    Db->System.StartParty = {1};
    Db->Vocabulary.SetTerm(123, "Lv");
    Db->Vocabulary.SetTerm(36, " up!");
    Db->Vocabulary.SetTerm(37, " learned.");
    SetDataBase(Db.get());

    SetQelgSystem(&System);
    SetQelgPlayer(&Heroes);
    SetQelgPartyInfo(&Party);
    SetBattlersMedia(&Services);
    SetBattlersWorld(&Services);
    SetLeaderSprite(&Services);
    // A fixed seed makes random draws repeat from run to run.
    Randomize(1);
    // Runs last, when the database, the services and the seed are in place.
    ResetWorld();
  }

  // Undoes the registrations in reverse order. The members are destroyed only after this, so no
  // registered pointer is left to a dead object. The roster is cleared although SetUp sets none,
  // which covers a test that registers its own.
  void TearDown() override {
    SetBattleRoster(nullptr);
    SetLeaderSprite(nullptr);
    SetBattlersWorld(nullptr);
    SetBattlersMedia(nullptr);
    SetQelgPartyInfo(nullptr);
    SetQelgPlayer(nullptr);
    SetQelgSystem(nullptr);
    SetDataBase(nullptr);
  }

  // A test can call this again after editing the database. The database, the scene number and the
  // answers set in the services are not reset here.
  void ResetWorld() {
    Heroes.Reset();
    Party.Reset();
    Messages.clear();
  }

  // For an id that already exists this overwrites name and kind and leaves the other fields as
  // they are.
  TQelItemItem& Item(int32_t id, uint8_t kind) {
    TQelItemItem& item = Db->Item.GetOrCreate(id);
    item.Name = "Item" + std::to_string(id);
    item.Kind = kind;
    return item;
  }

  static void AddLearning(TQelPlayerItem& hero, int32_t level, int32_t skillId) {
    TQelPlayerLearningItem& entry = hero.Skills.Append();
    entry.Level = level;
    entry.SkillId = skillId;
  }

  // Sets one byte of a counted byte list (conditions, attributes, heroes).
  static void SetListed(int32_t& count, std::vector<uint8_t>& list, int32_t id, uint8_t value = 1) {
    // The list grows but never shrinks, and ids must be 1 or more, since 0 would index out of
    // range. Id 6 on an empty list gives six bytes, a count of 6 and the value at index 5; a later
    // id 2 leaves the count at 6.
    if (static_cast<int32_t>(list.size()) < id) list.resize(static_cast<size_t>(id), 0);
    count = std::max(count, id);
    list[static_cast<size_t>(id - 1)] = value;
  }

  void InScene(uint8_t scene) { System.SceneNumber = scene; }

  TQelgPlayerItem& Hero(int32_t id) { return Heroes.Hero(id); }

  // Owns the database that SetDataBase only points to. As the first member it is destroyed last,
  // after the heroes and the party.
  std::unique_ptr<TQelDataBase> Db;
  TQelgSystem System;
  TQelgPlayer Heroes;
  TQelgPartyInfo Party;
  std::vector<std::string> Messages;
  // Must stay below Messages, since it keeps a reference to that list and has to be destroyed
  // before it.
  TFakeBattlersServices Services{Messages};
};
