// The sound of the program itself: a small game whose automatic common event
// plays a MIDI song, a wave effect and MP3 music and then fades the music
// out, run headless with its output written to a wave file. The file is
// checked for sound where each piece plays and for silence after the fade.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/MidiSynth.h"
#include "database/CommonEvent.h"
#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "files/SaveData.h"
#include "platform/PlatformMovie.h"
#include "script/ScriptBuilder.h"
#include "shell/TempFolder.h"
#include "app/SmallGame.h"
#include "world/QelgSystem.h"

namespace {

constexpr int kRate = 48000;        // the headless output
constexpr int kFrameSamples = 800;  // one video frame of it

void Put(std::string& out, uint32_t value, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) {
    const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// A one-track song at 120 beats a minute, division 480: an organ note for
// half a second and, a second in, the loop marker on the last tick, so the
// song plays once and then stays silent.
std::string OneNoteSong() {
  const std::string track = std::string("\x00\xC0\x13", 3) +         // organ
                            std::string("\x00\x90\x45\x64", 4) +      // A4 on
                            std::string("\x83\x60\x80\x45\x00", 5) +  // 480 ticks: off
                            std::string("\x83\x60\xB0\x6F\x00", 5) +  // 480 ticks: marker
                            std::string("\x00\xFF\x2F\x00", 4);
  std::string smf = "MThd";
  Put(smf, 6, 4, true);
  Put(smf, 1, 2, true);
  Put(smf, 1, 2, true);
  Put(smf, 480, 2, true);
  smf += "MTrk";
  Put(smf, static_cast<uint32_t>(track.size()), 4, true);
  return smf + track;
}

// A 16-bit mono wave of a sine tone, after a silence.
std::string ToneWave(double hertz, double seconds, double silence = 0, int rate = 22050) {
  const int count = static_cast<int>(seconds * rate);
  std::string data(2 * static_cast<size_t>(silence * rate), '\0');
  for (int i = 0; i < count; ++i) {
    const double v = 0.5 * std::sin(2 * M_PI * hertz * i / rate);
    Put(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))), 2, false);
  }
  std::string riff = "RIFF";
  Put(riff, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()), 4, false);
  riff += "WAVEfmt ";
  Put(riff, 16, 4, false);
  Put(riff, 1, 2, false);
  Put(riff, 1, 2, false);
  Put(riff, static_cast<uint32_t>(rate), 4, false);
  Put(riff, static_cast<uint32_t>(rate * 2), 4, false);
  Put(riff, 2, 2, false);
  Put(riff, 16, 2, false);
  riff += "data";
  Put(riff, static_cast<uint32_t>(data.size()), 4, false);
  return riff + data;
}

// The samples of the program's 16-bit stereo output, both sides summed.
std::vector<float> ReadOutput(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> mono;
  if (file.size() < 44 || file.compare(0, 4, "RIFF") != 0) return mono;
  for (size_t at = 44; at + 4 <= file.size(); at += 4) {
    int16_t l, r;
    std::memcpy(&l, file.data() + at, 2);
    std::memcpy(&r, file.data() + at + 2, 2);
    mono.push_back((static_cast<float>(l) + static_cast<float>(r)) / 65536.0f);
  }
  return mono;
}

class AudioRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Game = Root.MakeFolder("Game");
    WriteSmallGame(Root, "Game", "Audio Test");
    Root.MakeFolder("Game/Music");
    Root.MakeFolder("Game/Sound");
    Root.Write("Game/Music/Song.mid", OneNoteSong());
    Root.Write("Game/Sound/Click.wav", ToneWave(1000, 0.05));
    Root.Write("Game/Sound/Bell.wav", ToneWave(660, 0.5));
    std::filesystem::copy_file(KESTREL_FIXTURES "/audio/tone.mp3", Game + "Music/Tune.mp3");
    Env = UserFolders(Root);
  }

  // The automatic common event runs the script, then waits for ever; the
  // game is saved to slot 1 at the end of the run.
  void Run(TScriptBuilder b, int frames) {
    TQelDataBase db;
    db.Reset();
    TQelCommonEventItem& event = db.CommonEvent.GetOrCreate(1);
    event.Trigger = TQelCommonEventItem::kAutomatic;
    b.Loop().Wait(100).End();
    event.Script = b.Build();
    Root.Write("Game/Kestrel.qdb", Bytes(db.SaveToBytes()));
    const std::string out = Root.Path + "out.wav";
    const std::string command = Env + "'" + std::string(KESTREL_BINARY_DIR) + "/kestrel' --headless --game-folder '" +
                                Game + "' --frames " + std::to_string(frames) + " --save-on-exit 1 --audio-out '" + out + "' >'" +
                                Root.Path + "stdout.txt' 2>'" + Root.Path + "stderr.txt' </dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Root.Read("stderr.txt");
    Output = ReadOutput(out);
    ASSERT_EQ(Output.size(), static_cast<size_t>(frames) * kFrameSamples);
    // Everything is timed from the start of the frame of the first sound.
    size_t first = 0;
    while (first < Output.size() && std::fabs(Output[first]) < kSilence) ++first;
    ASSERT_LT(first, Output.size()) << "the run made no sound";
    Anchor = first - first % kFrameSamples;
  }

  // The system state of the save the run left.
  void ReadSave(TQelgSystem& system) { ASSERT_TRUE(ReadSmallGameSave(Game, "Game", 1, system)); }

  // The loudest sample between the two times (seconds after the anchor).
  float Peak(double from, double to) const {
    float peak = 0;
    const size_t a = Anchor + static_cast<size_t>(from * kRate), b = Anchor + static_cast<size_t>(to * kRate);
    for (size_t i = a; i < b && i < Output.size(); ++i) peak = std::max(peak, std::fabs(Output[i]));
    return peak;
  }
  // Seconds after the anchor of the last sample above the silence level.
  double LastSound() const {
    size_t last = Output.size();
    while (last > Anchor && std::fabs(Output[last - 1]) < kSilence) --last;
    return static_cast<double>(last - Anchor) / kRate;
  }

  static constexpr float kSilence = 1.0f / 4096;
  TTempFolder Root;
  std::string Game, Env;
  std::vector<float> Output;
  size_t Anchor = 0;
};

TEST_F(AudioRun, MidiWaveAndMp3SoundInTurnAndTheFadeEndsInSilence) {
  const bool midi = !FindSoundFont("").empty();
  // 0 s: a click marks the start; the song plays its one note.
  // 1.5 s: the bell; 2.5 s: the MP3 tune; 4 s: a fade-out of one second.
  TScriptBuilder b;
  b.Cmd(kCmdPlaySound, {100, 100, 50}, "Click")
      .Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "Song")
      .Wait(15)
      .Cmd(kCmdPlaySound, {100, 100, 50}, "Bell")
      .Wait(10)
      .Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "Tune")
      .Wait(15)
      .Cmd(kCmdFadeOutMusic, {1000})
      .Wait(20);
  Run(b, 420);
  if (HasFatalFailure()) return;

  EXPECT_GT(Peak(0.0, 0.05), 0.1f) << "the click";
  if (midi) {
    // The synthesiser starts after its reset stages, about 0.14 s in.
    EXPECT_GT(Peak(0.25, 0.6), 0.01f) << "the MIDI note";
    // A looping song would sound again at 1 s; only the note's tail is left.
    EXPECT_LT(Peak(1.0, 1.5), 0.002f) << "the song played once and stayed silent";
  } else {
    std::printf("no General MIDI soundfont installed: the MIDI part is not checked\n");
    EXPECT_LT(Peak(0.1, 1.5), kSilence) << "nothing sounds without a soundfont";
  }
  EXPECT_GT(Peak(1.55, 1.95), 0.1f) << "the bell";
  EXPECT_LT(Peak(2.1, 2.5), kSilence) << "the bell has ended";
  EXPECT_GT(Peak(2.6, 4.0), 0.1f) << "the MP3 tune";
  // The fade takes its second: still sounding at half of it, lower than
  // before it, and silent once it is over.
  const float before = Peak(3.6, 4.0);
  const float halfway = Peak(4.4, 4.6);
  EXPECT_GT(halfway, 0.01f) << "the fade is not cut short";
  EXPECT_LT(halfway, before * 0.9f) << "the fade lowers the level";
  EXPECT_LT(Peak(5.1, 6.5), kSilence) << "silence after the fade";
  const double last = LastSound();
  EXPECT_GT(last, 4.9);
  EXPECT_LT(last, 5.1);
}

TEST_F(AudioRun, ScriptsSeeTheMusicLoopAndItsPosition) {
  const bool midi = !FindSoundFont("").empty();
  // The MP3 tune lasts a second: not looped half a second in, looped after
  // one and a half. Then the MIDI song's position in ticks half a second in
  // (960 ticks a second once the synthesiser's start-up of 0.14 s is over).
  TScriptBuilder b;
  b.Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "Tune").Wait(5);
  b.If({9}).SetVar(1, 0, 1).Else().SetVar(1, 0, 2).End();
  b.Wait(10);
  b.If({9}).SetVar(2, 0, 1).Else().SetVar(2, 0, 2).End();
  b.Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "Song").Wait(5).Cmd(kCmdChangeVariables, {0, 3, 3, 0, 7, 8});
  Run(b, 180);
  if (HasFatalFailure()) return;
  TQelgSystem system;
  ReadSave(system);
  EXPECT_EQ(system.GetVariable(1), 2) << "looped too early";
  EXPECT_EQ(system.GetVariable(2), 1) << "the loop was not seen";
  if (midi) {
    EXPECT_GE(system.GetVariable(3), 300);
    EXPECT_LE(system.GetVariable(3), 400);
  }
}

TEST_F(AudioRun, AMovieStopsWaveMusicAndStartsItAgain) {
  // The music is a third of a second of silence, then a tone: timed from the
  // tone, a silent movie of 0.3 s comes at 0.3 s, and after it the piece
  // starts again from its silence, so the tone returns at 0.9 s.
  Root.Write("Game/Music/Hum.wav", ToneWave(440, 0.7, 0.3));
  Root.MakeFolder("Game/Movie");
  TMovieClip clip;
  clip.Width = 32;
  clip.Height = 24;
  clip.FramesPerSecond = 20;
  clip.Frames.assign(6, std::vector<uint8_t>(32 * 24 * 3, 0x80));
  WriteMovieClip(Game + "Movie/Intro.avi", clip);
  TScriptBuilder b;
  b.Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "Hum").Wait(6).Cmd(kCmdPlayMovie, {0, 0, 0, 320, 240}, "Intro").Wait(10);
  Run(b, 120);
  if (HasFatalFailure()) return;
  EXPECT_GT(Peak(0.0, 0.3), 0.1f) << "the music before the movie";
  EXPECT_LT(Peak(0.32, 0.58), kSilence) << "the music stops for the movie";
  EXPECT_LT(Peak(0.62, 0.88), kSilence) << "the music starts again from its beginning";
  EXPECT_GT(Peak(0.92, 1.5), 0.1f) << "the music after the movie";
}

// The package's movie opens each half-second scene with one of the package's
// sounds: they sound at their times through the program's own mixer.
TEST_F(AudioRun, TheMovieSoundTrackPlaysInTime) {
  Root.MakeFolder("Game/Movie");
  std::filesystem::copy_file(std::string(KESTREL_BINARY_DIR) + "/rtp/Movie/Opening.avi", Game + "Movie/Opening.avi");
  TScriptBuilder b;
  b.Cmd(11560, {0, 0, 0, 320, 240}, "Opening");
  Run(b, 240);
  if (HasFatalFailure()) return;
  for (double scene : {0.0, 0.5, 1.0, 1.5}) EXPECT_GT(Peak(scene, scene + 0.05), 0.05f) << "the sound at " << scene;
  EXPECT_LT(Peak(2.0, 3.0), kSilence) << "silence after the movie";
  EXPECT_LT(LastSound(), 2.0);
  // It starts with the movie, at display frame 30, after the field's first frames.
  EXPECT_EQ(Anchor / kFrameSamples, 30u);
  // The first two sounds are short: only their faint tails before the next scene.
  EXPECT_LT(Peak(0.25, 0.5), 0.002f);
  EXPECT_LT(Peak(0.6, 1.0), 0.002f);
}

}  // namespace
