/*
 * Checks TQelgSystem, the saved game state, from its bytes up to its calls into the music, sound
 * and picture services. An override slot stays empty while it equals the database record given to
 * UseDataBaseSystem, and an empty slot reads through to that record, so later database changes
 * show. Calls that leave the record go through the object given to AttachServices; most groups put
 * a mock there and check which calls arrive, in places also their order. The last test attaches
 * the real facade instead and loads a face from a temporary folder.
 */
#include "world/QelgSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "database/QelSystem.h"
#include "files/FilesTestUtil.h"
#include "format/RecordChecks.h"
#include "graphics/PngWriter.h"
#include "platform/Errors.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"
#include "world/QelgSystemServices.h"
#include "world/WorldTestUtil.h"

using ::testing::_;
using ::testing::InSequence;
using ::testing::NiceMock;

namespace {

// Tempo and balance keep the record's own defaults, which the playback tests see as 100 and 50.
TQelMusic Music(const std::string& name, int32_t volume = 100, int32_t fadeIn = 0) {
  TQelMusic music;
  music.FileName = name;
  music.Volume = volume;
  music.FadeIn = fadeIn;
  return music;
}

TQelSound Sound(const std::string& name, int32_t volume = 100) {
  TQelSound sound;
  sound.FileName = name;
  sound.Volume = volume;
  return sound;
}

}  // namespace

// --- Record layout.

TEST(QelgSystemRecord, RoundTripsEveryField) {
  TRecordCheckOptions options;
  // Reading takes the counts from the buffer lengths, so counts that disagree with the vectors
  // would not survive a round trip. The fixup ties them together first.
  options.Fixup = [](TCatalogBaseItem& record) {
    auto& system = static_cast<TQelgSystem&>(record);
    system.SwitchCount = static_cast<int32_t>(system.Switches.size());
    system.VariableCount = static_cast<int32_t>(system.Variables.size());
  };
  CheckRecordClass<TQelgSystem>(options);
}

TEST(QelgSystemRecord, NewGameWritesOnlyTheAlwaysWrittenChunks) {
  TQelgSystem system;
  system.Reset();
  // Chunks 32 and 34 are the switch and variable buffers. They are written even when empty, while
  // their counts, 31 and 33, are left out.
  std::vector<uint32_t> expected = {1, 32, 34};
  for (uint32_t id = 71; id <= 82; ++id) expected.push_back(id);
  for (uint32_t id = 91; id <= 102; ++id) expected.push_back(id);
  for (uint32_t id = 111; id <= 116; ++id) expected.push_back(id);
  EXPECT_EQ(record_checks::ChunkIds(system.ToBytes()), expected);
}

TEST(QelgSystemRecord, EmptyOverrideSlotsKeepAnEmptyName) {
  TQelgSystem system;
  system.Reset();
  const std::vector<uint8_t> bytes = system.ToBytes();
  // Chunk 72 (battle music): length 3, file name chunk 1 of length 0, end.
  const std::vector<uint8_t> battle = {72, 3, 1, 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), battle.begin(), battle.end()), bytes.end());
  // Chunk 75 (current music) holds "(OFF)".
  const std::vector<uint8_t> current = {75, 8, 1, 5, '(', 'O', 'F', 'F', ')', 0};
  // The length 8 covers the name chunk's ID and length, its five characters and the end mark.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), current.begin(), current.end()), bytes.end());
  TQelgSystem back;
  back.FromBytes(bytes);
  EXPECT_EQ(back.MusicOverride(TSystemMusicSlot::Battle).FileName, "");
  // A transition has no name that could be empty, so kNoTransition marks its empty slot.
  EXPECT_EQ(back.TransitionOverride(TTransitionSlot::BattleEndShow), TQelgSystem::kNoTransition);
}

TEST(QelgSystemRecord, CellCountsComeFromTheBufferLengths) {
  // The counts claim 1000 cells but the buffers hold 3 switches and 2
  // variables (plus a stray byte).
  const TBytes bytes = TBytes()
                           .Int(31, 1000)
                           .Chunk(32, {1, 0, 1})
                           .Int(33, 1000)
                           .Chunk(34, {7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9})
                           .Raw({0});
  TQelgSystem system;
  system.FromBytes(bytes);
  EXPECT_EQ(system.SwitchCount, 3);
  // A variable takes four bytes, low byte first: 7 0 0 0 is 7 and four times FF is -1. The ninth
  // byte makes no whole cell and is dropped.
  EXPECT_EQ(system.VariableCount, 2);
  EXPECT_TRUE(system.GetSwitch(3));
  // ID 999 lies within the claimed 1000 but past the real cells, so it must read as off and not
  // reach beyond the buffer.
  EXPECT_FALSE(system.GetSwitch(999));
  EXPECT_EQ(system.GetVariable(1), 7);
  EXPECT_EQ(system.GetVariable(2), -1);
  EXPECT_EQ(system.GetVariable(3), 0);
  // Growth starts from the two real cells, not from the claimed count, and keeps what they hold.
  system.SetVariable(5, 4);
  EXPECT_EQ(system.VariableCount, 5);
  EXPECT_EQ(system.GetVariable(2), -1);
}

TEST(QelgSystemRecord, AHalfReadRecordStillGrowsItsCellsSafely) {
  // The counts arrive, then the stream breaks before the buffers.
  const TBytes bytes = TBytes().Int(31, 50).Int(33, 50).Raw({34, 40, 1, 2});
  TQelgSystem system;
  // Chunk 34 announces 40 bytes but only two follow, hence the read error.
  EXPECT_THROW(system.FromBytes(bytes), EReadError);
  // Fifty cells were announced and none arrived, so reads and writes must go by the real vector
  // sizes.
  EXPECT_FALSE(system.GetSwitch(10));
  system.SetSwitch(10, true);
  system.SetVariable(10, 5);
  EXPECT_TRUE(system.GetSwitch(10));
  EXPECT_EQ(system.GetVariable(10), 5);
  // A lower limit only: the test does not fix how far beyond cell 10 the vector grows.
  EXPECT_GE(system.Variables.size(), 10u);
}

// --- Switches and variables.

struct TCellCase {
  // The ID of the one cell that a test sets. Both cell tests run on the same cases, so switches
  // and variables must share the same limits.
  int32_t Id;
  int32_t CountAfter;  // from a fresh game
  // False for IDs that the setters ignore; these leave the arrays empty.
  bool Stored;
};

class QelgSystemCells : public ::testing::TestWithParam<TCellCase> {};

TEST_P(QelgSystemCells, SwitchesGrowToTheIdWithinTheCap) {
  const TCellCase& c = GetParam();
  TQelgSystem system;
  system.SetSwitch(c.Id, true);
  EXPECT_EQ(system.SwitchCount, c.CountAfter);
  EXPECT_EQ(system.Switches.size(), static_cast<size_t>(c.CountAfter));
  EXPECT_EQ(system.GetSwitch(c.Id), c.Stored);
  EXPECT_FALSE(system.GetSwitch(c.Id + 1));
  // The check on Stored also keeps Id - 1 from being computed for INT_MIN, where it would
  // overflow.
  if (c.Stored && c.Id > 1) {
    EXPECT_FALSE(system.GetSwitch(c.Id - 1));
  }
}

TEST_P(QelgSystemCells, VariablesGrowToTheIdWithinTheCap) {
  const TCellCase& c = GetParam();
  TQelgSystem system;
  system.SetVariable(c.Id, -42);
  EXPECT_EQ(system.VariableCount, c.CountAfter);
  EXPECT_EQ(system.Variables.size(), static_cast<size_t>(c.CountAfter));
  EXPECT_EQ(system.GetVariable(c.Id), c.Stored ? -42 : 0);
  EXPECT_EQ(system.GetVariable(c.Id + 1), 0);
  if (c.Stored && c.Id > 1) {
    EXPECT_EQ(system.GetVariable(c.Id - 1), 0);
  }
}

// An ID above kMaxCellId is ignored, not clamped to the last cell. The largest case is INT_MAX - 1
// because the tests also read the cell at Id + 1, which must still fit in an int.
INSTANTIATE_TEST_SUITE_P(Ids, QelgSystemCells,
                         ::testing::Values(TCellCase{1, 1, true}, TCellCase{500, 500, true},
                                           TCellCase{0, 0, false}, TCellCase{-3, 0, false},
                                           TCellCase{INT_MIN, 0, false},
                                           TCellCase{TQelgSystem::kMaxCellId, TQelgSystem::kMaxCellId, true},
                                           TCellCase{TQelgSystem::kMaxCellId + 1, 0, false},
                                           TCellCase{INT_MAX - 1, 0, false}));

TEST(QelgSystemCells, ArraysOnlyGrow) {
  TQelgSystem system;
  system.SetSwitch(10, true);
  // Setting a lower ID must not cut the array back to 4, and neither does switching the last cell
  // off below.
  system.SetSwitch(4, true);
  EXPECT_EQ(system.SwitchCount, 10);
  EXPECT_TRUE(system.GetSwitch(10));
  system.SetSwitch(10, false);
  EXPECT_FALSE(system.GetSwitch(10));
  EXPECT_EQ(system.SwitchCount, 10);
}

// --- Override slots.

class QelgSystemOverrides : public ::testing::Test {
 protected:
  void SetUp() override {
    Db.BattleMusic = Music("Battle1", 90);
    Db.GameOverMusic = Music("Over");
    Db.TitleMusic = Music("Title");
    Db.DecisionSound = Sound("Decide");
    Db.ItemSound = Sound("Item");
    Db.BattleStartEraseTransition = 3;
    System.UseDataBaseSystem(&Db);
  }
  // Declared before System, so that it outlives the object that points at it.
  TQelSystem Db;
  TQelgSystem System;
};

TEST_F(QelgSystemOverrides, MusicEqualToTheDatabaseFoldsBackToEmpty) {
  struct TCase {
    TSystemMusicSlot Slot;
    // A pointer to the database field, so the loop can both compare with a slot's default and
    // change it.
    TQelMusic TQelSystem::*Default;
  };
  for (const TCase& c : {TCase{TSystemMusicSlot::Battle, &TQelSystem::BattleMusic},
                         TCase{TSystemMusicSlot::Victory, &TQelSystem::VictoryMusic},
                         TCase{TSystemMusicSlot::Inn, &TQelSystem::InnMusic},
                         TCase{TSystemMusicSlot::Boat, &TQelSystem::BoatMusic},
                         TCase{TSystemMusicSlot::Ship, &TQelSystem::ShipMusic},
                         TCase{TSystemMusicSlot::Airship, &TQelSystem::AirshipMusic},
                         TCase{TSystemMusicSlot::GameOver, &TQelSystem::GameOverMusic}}) {
    SCOPED_TRACE(static_cast<int>(c.Slot));
    const TQelMusic other = Music("Other", 70);
    System.SetSystemMusic(c.Slot, other);
    EXPECT_EQ(System.MusicOverride(c.Slot), other);
    EXPECT_EQ(System.SystemMusic(c.Slot), other);
    // Same name, other volume: still an override.
    TQelMusic nearly = Db.*c.Default;
    // For the battle slot this is 91 against a default of 90. The whole record has to match before
    // a slot folds back, not just the name.
    nearly.Volume += 1;
    System.SetSystemMusic(c.Slot, nearly);
    EXPECT_EQ(System.MusicOverride(c.Slot), nearly);
    const TQelMusic same = Db.*c.Default;
    System.SetSystemMusic(c.Slot, same);
    EXPECT_EQ(System.MusicOverride(c.Slot).FileName, "");
    // An empty slot follows later changes of the database.
    (Db.*c.Default).FileName = "Changed";
    EXPECT_EQ(System.SystemMusic(c.Slot).FileName, "Changed");
  }
}

TEST_F(QelgSystemOverrides, TitleMusicHasNoSetter) {
  // The setter ignores this slot, so the database title stays in force.
  System.SetSystemMusic(TSystemMusicSlot::Title, Music("Elsewhere"));
  EXPECT_EQ(System.MusicOverride(TSystemMusicSlot::Title).FileName, "");
  EXPECT_EQ(System.SystemMusic(TSystemMusicSlot::Title).FileName, "Title");
}

TEST_F(QelgSystemOverrides, SoundsAndTransitionsFoldBackToEmpty) {
  // The database has the same sound at volume 100, so 50 alone makes it an override.
  System.SetSystemSound(TSystemSoundSlot::ItemUse, Sound("Item", 50));
  EXPECT_EQ(System.SystemSound(TSystemSoundSlot::ItemUse).Volume, 50);
  System.SetSystemSound(TSystemSoundSlot::ItemUse, Sound("Item"));
  EXPECT_EQ(System.SoundOverride(TSystemSoundSlot::ItemUse).FileName, "");
  EXPECT_EQ(System.SystemSound(TSystemSoundSlot::ItemUse).Volume, 100);

  System.SetTransition(TTransitionSlot::BattleStartErase, 7);
  EXPECT_EQ(System.TransitionOverride(TTransitionSlot::BattleStartErase), 7);
  EXPECT_EQ(System.Transition(TTransitionSlot::BattleStartErase), 7);
  // 3 is the database value, so the slot empties and the change to 5 below shows through.
  System.SetTransition(TTransitionSlot::BattleStartErase, 3);
  EXPECT_EQ(System.TransitionOverride(TTransitionSlot::BattleStartErase), TQelgSystem::kNoTransition);
  Db.BattleStartEraseTransition = 5;
  EXPECT_EQ(System.Transition(TTransitionSlot::BattleStartErase), 5);
}

TEST_F(QelgSystemOverrides, MenuSoundsStayPreloaded) {
  NiceMock<TMockSystemServices> services;
  System.AttachServices(&services);
  {
    InSequence order;
    // The sound given back is the one in force until now, here the database default, because the
    // slot was still empty. It has to go before its successor is loaded.
    EXPECT_CALL(services, ReleaseSound("Decide"));
    EXPECT_CALL(services, PreloadSound("Chime"));
  }
  System.SetSystemSound(TSystemSoundSlot::Decision, Sound("Chime"));
  // Sounds past the first four are not held ready.
  EXPECT_CALL(services, ReleaseSound(_)).Times(0);
  EXPECT_CALL(services, PreloadSound(_)).Times(0);
  System.SetSystemSound(TSystemSoundSlot::ItemUse, Sound("Chime"));
}

TEST_F(QelgSystemOverrides, SystemGraphicFoldsBackToTheDatabase) {
  Db.SystemGraphic = "Skin";
  Db.SystemGraphicOption1 = 0;
  Db.SystemGraphicOption2 = 1;
  // Only the first option differs from the database, yet the name is stored too: name and options
  // fold back together or not at all.
  System.ChangeSystemGraphic("Skin", 1, 1);
  EXPECT_EQ(System.SystemGraphicName, "Skin");
  EXPECT_TRUE(System.SystemGraphicTiled());
  // All three values match the database now. The first option is the tiling and the second the
  // font, which still reads 1, now through the database.
  System.ChangeSystemGraphic("Skin", 0, 1);
  EXPECT_EQ(System.SystemGraphicName, "");
  EXPECT_FALSE(System.SystemGraphicTiled());
  EXPECT_EQ(System.SystemGraphicFont(), 1);
  Db.SystemGraphic = "NewSkin";
  EXPECT_EQ(System.SystemGraphicFile(), "NewSkin");
}

// --- Music and sound.

class QelgSystemMusic : public ::testing::Test {
 protected:
  void SetUp() override { System.AttachServices(&Services); }
  // A NiceMock lets calls without an expectation pass silently, so each test names only the calls
  // it cares about. It is declared before System and so outlives it.
  NiceMock<TMockSystemServices> Services;
  TQelgSystem System;
};

TEST_F(QelgSystemMusic, StartsAPieceWithItsSettings) {
  // The piece has to start before its settings are sent, and the frame clock is reset after all of
  // them.
  InSequence order;
  EXPECT_CALL(Services, PlayMusic("Town"));
  EXPECT_CALL(Services, MusicFadeIn(1500));
  EXPECT_CALL(Services, MusicVolume(80));
  EXPECT_CALL(Services, MusicTempo(100));
  EXPECT_CALL(Services, MusicBalance(50));
  EXPECT_CALL(Services, ResetFrameClock());
  System.PlayMusic(Music("Town", 80, 1500), false);
  EXPECT_EQ(System.CurrentMusic, Music("Town", 80, 1500));
}

TEST_F(QelgSystemMusic, ThePlayingPieceOnlyChangesItsVolume) {
  System.PlayMusic(Music("Town"), false);
  // The same name without a restart must not begin the piece again; only the new volume goes out
  // and is remembered.
  EXPECT_CALL(Services, PlayMusic(_)).Times(0);
  EXPECT_CALL(Services, MusicVolume(40));
  System.PlayMusic(Music("Town", 40), false);
  EXPECT_EQ(System.CurrentMusic.Volume, 40);
}

TEST_F(QelgSystemMusic, RestartsAfterAFadeOrWhenAsked) {
  System.PlayMusic(Music("Town"), false);
  // One start comes from the restart flag, the other from playing after the fade. The first start
  // above came before this expectation and does not count.
  EXPECT_CALL(Services, PlayMusic("Town")).Times(2);
  System.PlayMusic(Music("Town"), true);
  System.FadeOutMusic(1000);
  EXPECT_TRUE(System.MusicStopped);
  // The name is still the same, so MusicStopped is what lets the piece start again instead of only
  // changing its volume.
  System.PlayMusic(Music("Town"), false);
  EXPECT_FALSE(System.MusicStopped);
}

TEST_F(QelgSystemMusic, FadesOutOnlyOnce) {
  System.PlayMusic(Music("Town"), false);
  EXPECT_CALL(Services, MusicFadeOut(1000)).Times(1);
  System.FadeOutMusic(1000);
  // The music already counts as stopped, so this call must not reach the services.
  System.FadeOutMusic(1000);
}

TEST_F(QelgSystemMusic, OffStopsAndSilentSoundsPlayNothing) {
  System.PlayMusic(Music("Town"), false);
  EXPECT_CALL(Services, PlayMusic(_)).Times(0);
  EXPECT_CALL(Services, StopMusic());
  // The off name is a command for music: it stops the piece. For a sound it means the same as an
  // empty name, that nothing is played.
  System.PlayMusic(Music(kSoundOff), false);
  EXPECT_CALL(Services, PlaySound(_, _, _, _)).Times(0);
  System.PlaySound(Sound(kSoundOff));
  System.PlaySound(Sound(""));
  ::testing::Mock::VerifyAndClearExpectations(&Services);
  EXPECT_CALL(Services, PlaySound("Bell", 60, 100, 50));
  System.PlaySound(Sound("Bell", 60));
}

TEST_F(QelgSystemMusic, ResetAndReadReloadGraphicsAndMenuSounds) {
  TQelSystem db;
  db.SystemGraphic = "Skin";
  db.SystemGraphic2 = "Skin2";
  db.ShowFrame = 1;
  db.FramePicture = "Frame1";
  db.CursorSound = Sound("Cursor");
  db.BuzzerSound = Sound("Buzz");
  System.UseDataBaseSystem(&db);
  EXPECT_CALL(Services, LoadSystemGraphic("Skin", "Skin2", "Frame1", false, 0));
  EXPECT_CALL(Services, PreloadSound("Cursor"));
  // Once a call has expectations, other arguments fail the test, so menu sounds without a name in
  // the database must not be preloaded.
  EXPECT_CALL(Services, PreloadSound("Buzz"));
  System.Reset();
  ::testing::Mock::VerifyAndClearExpectations(&Services);

  // A save with another cursor sound and system graphic.
  TQelgSystem saved;
  // This record has no services attached, so building the save causes no calls on the mock.
  saved.UseDataBaseSystem(&db);
  saved.ChangeSystemGraphic("Other", 1, 0);
  saved.SetSystemSound(TSystemSoundSlot::Cursor, Sound("Click"));
  const std::vector<uint8_t> bytes = saved.ToBytes();
  // Reading swaps only what changed: "Cursor" goes and "Click" comes. "Buzz" is the same before
  // and after, and releasing or preloading it again would match no expectation.
  EXPECT_CALL(Services, ReleaseSound("Cursor"));
  EXPECT_CALL(Services, PreloadSound("Click"));
  // Only the first name and the tiling come from the save; the second graphic and the frame still
  // come from the database.
  EXPECT_CALL(Services, LoadSystemGraphic("Other", "Skin2", "Frame1", true, 0)).Times(1);
  System.FromBytes(bytes);
}

// --- Faces.

class QelgSystemFace : public ::testing::Test {
 protected:
  // A face picture of width x height whose cell n has the colour n + 1 at
  // its top-left pixel and at its top-right pixel the colour 200.
  void SetUp() override {
    System.AttachServices(&Services);
    // The size is read when LoadPicture runs, so a test may change PictureWidth after SetUp and
    // before LoadFace.
    ON_CALL(Services, LoadPicture(_, _, _)).WillByDefault([this](TVesperSheet& sheet, const std::string&,
                                                                 const std::string&) {
      sheet.SetSize(PictureWidth, PictureHeight);
      for (int cell = 0; cell < 8; ++cell) {
        const int x = (cell % 4) * 48, y = (cell / 4) * 48;
        // Cells outside a smaller picture are skipped, as writing them would run past the sheet.
        if (x < PictureWidth && y < PictureHeight) sheet.ScanLine(y)[x] = static_cast<uint8_t>(cell + 1);
        if (x + 47 < PictureWidth && y < PictureHeight) sheet.ScanLine(y)[x + 47] = 200;
      }
    });
    System.FaceName = "Hero";
    System.EventMessage = true;
  }
  NiceMock<TMockSystemServices> Services;
  TQelgSystem System;
  int PictureWidth = 192;
  int PictureHeight = 96;
};

TEST_F(QelgSystemFace, CutsTheCellOfTheIndex) {
  // Each LoadFace reads the picture again, even under the same name.
  EXPECT_CALL(Services, LoadPicture(_, "Hero", "FaceSet")).Times(2);
  System.FaceIndex = 5;  // the cell at (48, 48)
  System.LoadFace();
  ASSERT_TRUE(System.FaceLoaded());
  EXPECT_EQ(System.FaceSheet.Width(), 48);
  // Index 5 is column 5 % 4 = 1 and row 5 / 4 = 1, and its marker colour is 5 + 1 = 6.
  EXPECT_EQ(System.FaceSheet.ScanLine(0)[0], 6);
  EXPECT_EQ(System.FaceSheet.ScanLine(0)[47], 200);
  EXPECT_TRUE(System.FaceSheet.Transparent);
  System.FaceFlip = true;
  System.LoadFace();
  // The flip mirrors the cell, so the marker from column 0 lands in column 47 and the 200 takes
  // its place.
  EXPECT_EQ(System.FaceSheet.ScanLine(0)[47], 6);
  EXPECT_EQ(System.FaceSheet.ScanLine(0)[0], 200);
}

TEST_F(QelgSystemFace, IndexesOutsideThePictureShowNoFace) {
  // The picture has cells 0 to 7. Index 8 would start at y = 96, just below it, and the extreme
  // values must not overflow into a valid position.
  for (int32_t index : {-1, -5, 8, 11, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(index);
    System.FaceIndex = index;
    System.LoadFace();
    EXPECT_FALSE(System.FaceLoaded());
  }
}

TEST_F(QelgSystemFace, ACellOverThePictureEdgeIsCut) {
  PictureWidth = 120;  // cell 2 starts at 96 and has 24 columns
  System.FaceIndex = 2;
  System.LoadFace();
  ASSERT_TRUE(System.FaceLoaded());
  EXPECT_EQ(System.FaceSheet.ScanLine(0)[0], 3);
  // The picture ends after 120 - 96 = 24 columns. The sheet is still 48 wide, and the columns
  // without a source hold 0.
  EXPECT_EQ(System.FaceSheet.ScanLine(0)[47], 0);
  System.FaceIndex = 3;  // starts at 144, beyond the picture
  System.LoadFace();
  EXPECT_FALSE(System.FaceLoaded());
}

TEST_F(QelgSystemFace, NoNameOrAPoolMessageShowsNoFace) {
  EXPECT_TRUE(System.FaceVisible());
  System.EventMessage = false;
  EXPECT_FALSE(System.FaceVisible());
  System.FaceName.clear();
  EXPECT_CALL(Services, LoadPicture(_, _, _)).Times(0);
  // An empty name must not even ask for a picture.
  System.LoadFace();
  EXPECT_FALSE(System.FaceLoaded());
}

TEST(QelgSystemFacade, FacesComeFromTheFaceSetFolder) {
  TTempFolder folder;
  std::filesystem::create_directory(folder / "FaceSet");
  // 192 x 96: cell n is filled with index n + 1.
  std::vector<uint8_t> pixels(192 * 96);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 192; ++x) pixels[static_cast<size_t>(y * 192 + x)] = static_cast<uint8_t>((y / 48) * 4 + x / 48 + 1);
  // Nine entries of three bytes, for index 0 and the eight cell colours. The largest byte is 26 *
  // 9 = 234, so none wraps.
  std::vector<uint8_t> palette(9 * 3);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 9);
  WritePalettePng(folder / "FaceSet/Hero.png", 192, 96, pixels, palette);
  SetGameFolder(folder.Folder());
  // The folder has just changed, so file names indexed earlier must be forgotten before the
  // lookup.
  ClearResourceIndex();
  TQelgSystemFacade facade;
  TQelgSystem system;
  system.AttachServices(&facade);
  system.FaceName = "Hero";
  system.FaceIndex = 6;
  system.LoadFace();
  ASSERT_TRUE(system.FaceLoaded());
  EXPECT_EQ(system.FaceSheet.ScanLine(0)[0], 7);
  EXPECT_EQ(system.FaceSheet.ScanLine(47)[47], 7);
  // Red of entry 7 is byte 7 * 3 = 21 of the palette, which holds 21 * 9 = 189.
  EXPECT_EQ(system.FaceSheet.Palette[7].Red, 7 * 3 * 9);
  system.FaceName = "Nobody";
  // A missing file does not throw; it drops the face loaded before.
  system.LoadFace();
  EXPECT_FALSE(system.FaceLoaded());
  // Folder and index are shared by the whole process, so they are put back for the tests that
  // follow.
  SetGameFolder("");
  ClearResourceIndex();
}
