/*
 * Drives the audio facade through its free functions and checks the outcome in the players, the
 * mixer and the buffers behind AudioHarmony(). Most tests share a fixture whose fake device
 * renders only when a test pulls frames, so time passes in exact steps of 48000 frames a second.
 * MIDI checks run only where a soundfont is found or MIDI starts up. Separate tests cover calls
 * made without working audio and MP3 decoding against mpg123. The last test swaps in a device with
 * its own render thread and sends commands while it runs.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include "audio/AudioHarmony.h"
#include "AudioTestUtil.h"

namespace {


// A sine of amplitude 8000, about a quarter of full scale. The period is in frames: 50 frames at
// the 22050 Hz that PcmWave assumes give 441 Hz.
std::vector<int16_t> Tone(int frames, int period = 50) {
  std::vector<int16_t> s(frames);
  for (int i = 0; i < frames; ++i) s[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * i / period));
  return s;
}

// Each test gets its own device and folder. They are members, so they are destroyed only after
// TearDown has ended the audio that uses them.
class AudioFacade : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device is attached before the audio is created. A fatal failure here in SetUp keeps the
    // test body from running, so tests use Audio without a null check.
    AudioAttachDevice(Device, "");
    ASSERT_TRUE(AudioCreate());
    ASSERT_TRUE(AudioInitWave());
    Audio = AudioHarmony();
    ASSERT_NE(Audio, nullptr);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the audio ends before its device is detached.
    AudioDestroy();
    AudioDetachDevice();
  }
  // The default length is one second at 22050 Hz. The full path of the written file is returned.
  std::string Wave(const std::string& name, int frames = 22050) { return Folder.Write(name, PcmWave(Tone(frames))); }
  // One note held for 4800 ticks, ten quarter notes at 480 ticks each. With no tempo event MIDI
  // plays at 120 beats a minute, so the note lasts five seconds.
  std::string Midi(const std::string& name) {
    return Folder.Write(name, Smf(480, {Track({{0, {0x90, 60, 100}}, {4800, {0x80, 60, 0}}})}));
  }
  bool HaveSoundFont() const { return !FindSoundFont("").empty(); }

  TFakeAudioDevice Device;
  TTempFolder Folder;
  TAudioHarmony* Audio = nullptr;
};

TEST_F(AudioFacade, TheFileContentPicksThePlayer) {
  ASSERT_TRUE(PlayMusic(Wave("wave.mp3")));  // RIFF data under an MP3 name is wave music
  EXPECT_TRUE(Audio->Wave()->Music().IsPlaying());
  EXPECT_TRUE(MusicPlaying());

  ASSERT_TRUE(PlayMusic(kAudioFixtures + "tone.mp3"));
  EXPECT_FALSE(Audio->Wave()->Music().IsPlaying());
  EXPECT_TRUE(Audio->Mp3() && Audio->Mp3()->Playing());

  // Bytes of 0x55 hold no RIFF or MThd mark and no MP3 frame sync, which needs eleven set bits in
  // a row, so neither name helps. The failed calls also end the MP3 music that was playing.
  EXPECT_FALSE(PlayMusic(Folder.Write("noise.mp3", TBytes(400, 0x55))));
  EXPECT_FALSE(PlayMusic(Folder.Write("noise.wav", TBytes(400, 0x55))));
  EXPECT_FALSE(MusicPlaying());

  if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
  // MIDI starts this late so that the wave and MP3 checks above run on machines without a
  // soundfont.
  ASSERT_TRUE(AudioInitMidi());
  ASSERT_TRUE(PlayMusic(Midi("song.mp3")));  // a MIDI file under an MP3 name is MIDI
  EXPECT_TRUE(Audio->Midi()->Playing());
  EXPECT_FALSE(Audio->Mp3()->Playing());
}

TEST_F(AudioFacade, AMissingFileStopsTheOldMusicAndFails) {
  ASSERT_TRUE(PlayMusic(Wave("a.wav")));
  // The old music is stopped even though nothing can replace it, and the position then reads 0.
  EXPECT_FALSE(PlayMusic(Folder.Path + "/missing.wav"));
  EXPECT_FALSE(MusicPlaying());
  EXPECT_EQ(MusicPosition(), 0);
}

TEST_F(AudioFacade, BrokenFilesFailWithoutRaising) {
  // The RIFF size of 4 covers just the WAVE mark, so there is no format chunk and no data chunk.
  const std::string notWave = Folder.Write("bad.wav", TBytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
  // The header announces six bytes of data but one follows.
  const std::string cutMidi = Folder.Write("cut.mid", TBytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0});
  EXPECT_FALSE(PlaySound(Folder.Path + "/missing.wav", 100, 100, 50));
  EXPECT_FALSE(PlaySound(notWave, 100, 100, 50));
  EXPECT_FALSE(PreloadSound(notWave));
  EXPECT_FALSE(PlayMusic(notWave));
  // A plain condition instead of a skip, so the checks below still run without MIDI.
  if (AudioInitMidi()) {
    EXPECT_FALSE(PlayMusic(cutMidi));
  }
  // A failed load must not leave a slot that carries the file's name.
  EXPECT_EQ(Audio->FindLoaded(notWave), -1);
  EXPECT_TRUE(PlaySound(Wave("good.wav"), 100, 100, 50));  // the slots still work
}

TEST_F(AudioFacade, SeventeenthEffectReusesTheSlotAfterTheLastOne) {
  // No frames are pulled between the plays, so all sixteen one-second sounds are still active and
  // fill slots 0 to 15.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(PlaySound(Wave("s" + std::to_string(i) + ".wav"), 100, 100, 50));
  EXPECT_EQ(Audio->LastSlot(), 15);
  const std::string seventeenth = Wave("s16.wav");
  ASSERT_TRUE(PlaySound(seventeenth, 100, 100, 50));
  // With every slot busy the choice moves on from the last one used: 15 + 1 wraps to 0, and the
  // sound there is replaced.
  EXPECT_EQ(Audio->LastSlot(), 0);
  EXPECT_EQ(Audio->Wave()->Effect(0).FileName(), seventeenth);
  // Once the sounds have ended, the first free slot is taken again.
  Device.Pull(48000 * 2);
  // Two seconds have outlasted every one-second wave. Slot 0 is taken because it is the first free
  // one; moving on from the last slot would have given 1.
  ASSERT_TRUE(PlaySound(Wave("late.wav"), 100, 100, 50));
  EXPECT_EQ(Audio->LastSlot(), 0);
}

TEST_F(AudioFacade, APreloadedSoundKeepsItsSlotUntilReleased) {
  const std::string cursor = Wave("cursor.wav", 200);
  ASSERT_TRUE(PreloadSound(cursor));
  const int slot = Audio->FindLoaded(cursor);
  ASSERT_GE(slot, 0);
  // Forty effects are more than the slots can hold, so slots are reused many times. Each lasts 200
  // / 22050 s, about 9 ms, and the 800 frames pulled are about 17 ms, so each has ended before the
  // next begins.
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(PlaySound(Wave("e" + std::to_string(i) + ".wav", 200), 100, 100, 50));
    Device.Pull(800);
  }
  EXPECT_EQ(Audio->FindLoaded(cursor), slot);
  ASSERT_TRUE(ReleaseSound(cursor));
  EXPECT_FALSE(Audio->IsResident(slot));
  // The first release gave up the hold on the slot, so a second one has nothing to release and
  // reports false.
  EXPECT_FALSE(ReleaseSound(cursor));
}

TEST_F(AudioFacade, RepeatedPreloadsAndWaveResetsDoNotPinEverySlot) {
  const std::array<std::string, 4> system = {Wave("c.wav", 100), Wave("d.wav", 100), Wave("x.wav", 100),
                                             Wave("b.wav", 100)};
  // Five rounds of four preloads make twenty, more than the sixteen slots. If freeing the wave
  // player left slots resident, later rounds would count more than four or find no room.
  for (int reset = 0; reset < 5; ++reset) {
    for (const std::string& s : system) ASSERT_TRUE(PreloadSound(s));
    int resident = 0;
    for (int i = 0; i < TAudioHarmony::kEffectSlots; ++i) resident += Audio->IsResident(i);
    EXPECT_EQ(resident, 4) << "after reset " << reset;
    ASSERT_TRUE(AudioFreeWave());
    for (int i = 0; i < TAudioHarmony::kEffectSlots; ++i) EXPECT_FALSE(Audio->IsResident(i));
    ASSERT_TRUE(AudioInitWave());
  }
}

TEST_F(AudioFacade, TheFifthPlayOfAnEffectRestartsTheFirstVoice) {
  const std::string boom = Wave("boom.wav", 22050);
  ASSERT_TRUE(PlaySound(boom, 100, 100, 50));
  TWaveBuffer& buffer = Audio->Wave()->Effect(Audio->FindLoaded(boom));
  // 4800 device frames are 0.1 s, which is 2205 frames of a 22050 Hz wave.
  Device.Pull(4800);
  const int first = buffer.FirstVoice();
  EXPECT_NEAR(Audio->Mixer().PositionFrames(first), 2205u, 1u);
  // These plays take voices 1, 2 and 3 beside the first, so the next voice wraps round to 0. The
  // one-second sound has run for 0.1 s only, so all four are still playing.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlaySound(boom, 100, 100, 50));
  EXPECT_EQ(buffer.NextVoice(), 0);
  for (int v = 0; v < 4; ++v) EXPECT_TRUE(Audio->Mixer().IsPlaying(first + v));
  ASSERT_TRUE(PlaySound(boom, 100, 100, 50));
  Device.Pull(480);
  // 480 device frames are 10 ms, or about 220 wave frames, counted from the restart. A voice that
  // had simply gone on would stand near 2425.
  EXPECT_NEAR(Audio->Mixer().PositionFrames(first), 220u, 1u);
  EXPECT_EQ(buffer.NextVoice(), 1);
}

TEST_F(AudioFacade, MusicPositionIsWholeSecondsOfWaveAndTicksOfMidi) {
  ASSERT_TRUE(PlayMusic(Wave("long.wav", 22050 * 3)));
  // One and a half seconds of a three-second wave; the position drops the fraction and reads 1.
  Device.Pull(48000 * 3 / 2);
  EXPECT_EQ(MusicPosition(), 1);
  if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
  ASSERT_TRUE(AudioInitMidi());
  ASSERT_TRUE(PlayMusic(Midi("song.mid")));
  // At 480 ticks per quarter note of 500 ms there are 0.96 ticks per ms, and 860 * 0.96 is 825.6.
  Device.Pull(48000);
  // One second after the start-up stages: (1000 - 140) ms at 0.96 ticks per ms.
  EXPECT_NEAR(MusicPosition(), 825, 2);
  EXPECT_EQ(static_cast<uint32_t>(MusicPosition()), Audio->Midi()->CurrentTick());
}

TEST_F(AudioFacade, MidiMusicSoundsAndFollowsVolume) {
  if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont installed";
  ASSERT_TRUE(AudioInitMidi());
  ASSERT_TRUE(PlayMusic(Midi("song.mid")));
  std::vector<float> out = Device.Pull(48000);
  double energy = 0;
  // The output is interleaved stereo, so index 48000 is frame 24000. Only the second half second
  // is summed, well after the start-up stages.
  for (size_t i = 48000; i < out.size(); ++i) energy += out[i] * out[i];
  EXPECT_GT(energy, 1.0);
  ASSERT_TRUE(MusicFadeOut(0));
  Device.Pull(9600);  // release tail
  out = Device.Pull(4800);
  double after = 0;
  for (float s : out) after += s * s;
  // This window is a fifth as long as the first, so unchanged loudness would still give a fifth of
  // the energy, far above the limit of a thousandth.
  EXPECT_LT(after, energy * 1e-3);
  // Fading to silence does not stop the music.
  EXPECT_TRUE(MusicPlaying());
}

TEST_F(AudioFacade, Mp3MusicAlwaysLoops) {
  ASSERT_TRUE(PlayMusic(kAudioFixtures + "tone.mp3"));
  EXPECT_FALSE(MusicLooped());
  ASSERT_TRUE(MusicTempo(200));  // the second-long tone ends after half a second
  // Three quarters of a second pass the end at half a second, so the tone has begun again.
  Device.Pull(48000 * 3 / 4);
  EXPECT_TRUE(MusicLooped());
  EXPECT_TRUE(MusicPlaying());
  ASSERT_TRUE(StopMusic());
  EXPECT_FALSE(MusicPlaying());
  EXPECT_FALSE(MusicLooped());
}

// Uses no fixture and needs the audio to be absent at the start, as the fixture's TearDown leaves
// it.
TEST(AudioFacadeAbsent, CallsFailQuietlyWithoutAudioOrDevice) {
  EXPECT_FALSE(PlaySound("/nonexistent.wav", 100, 100, 50));
  EXPECT_FALSE(MusicPlaying());
  EXPECT_EQ(MusicPosition(), 0);
  EXPECT_FALSE(AudioDestroy());

  TFakeAudioDevice dead;
  dead.Usable = false;
  AudioAttachDevice(dead, "");
  // Creation succeeds with a device that refuses to open; starting the wave or MIDI player is what
  // fails. A second creation is refused while the first audio exists.
  ASSERT_TRUE(AudioCreate());
  EXPECT_FALSE(AudioCreate());
  EXPECT_FALSE(AudioInitWave());
  EXPECT_FALSE(AudioInitMidi());
  EXPECT_FALSE(PlayMusic(KESTREL_FIXTURES "/audio/tone.mp3"));
  EXPECT_FALSE(PreloadSound(KESTREL_FIXTURES "/audio/tone_pcm16.wav"));
  EXPECT_TRUE(AudioDestroy());
  AudioDetachDevice();
}

// ---- MP3 decoding against the reference command-line decoder ----

TEST(Mp3Decoding, RejectsEmptyAndTruncatedFiles) {
  const TBytes whole = ReadBytes(kAudioFixtures + "tone.mp3");
  ASSERT_GT(whole.size(), 64u);
  // Each prefix is too short for a whole MP3 frame. The size check above keeps the iterator ranges
  // within the file.
  for (const size_t size : {size_t{0}, size_t{1}, size_t{4}}) {
    const TBytes part(whole.begin(), whole.begin() + size);
    EXPECT_THROW(DecodeMp3(part), EPlatformError) << size;
  }
}

TEST(Mp3Decoding, MatchesTheReferenceDecoderLoosely) {
  const TPcmData pcm = DecodeMp3(ReadBytes(kAudioFixtures + "tone.mp3"));
  EXPECT_EQ(pcm.Channels, 2);
  EXPECT_EQ(pcm.SampleRate, 16000);
  // Closes the pipe with pclose on every way out. If mpg123 is missing, the shell's message is
  // discarded and the empty output leads to the skip below.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      popen(("mpg123 -q -s --stereo '" + kAudioFixtures + "tone.mp3' 2>/dev/null").c_str(), "r"), pclose);
  std::vector<int16_t> reference;
  if (pipe) {
    int16_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, sizeof(int16_t), 4096, pipe.get())) > 0) reference.insert(reference.end(), buffer, buffer + n);
  }
  if (reference.empty()) GTEST_SKIP() << "mpg123 not installed";
  const auto rms = [](const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    // The divisor is at least 1, so an empty list gives 0 instead of a division by zero.
    return std::sqrt(sum / std::max<size_t>(s.size(), 1));
  };
  // Allows 4608 interleaved values, or 2304 stereo frames: 0.144 s at 16000 Hz.
  EXPECT_NEAR(double(pcm.Samples.size()), double(reference.size()), 2 * 1152 * 2);
  EXPECT_NEAR(rms(pcm.Samples), rms(reference), rms(reference) * 0.05);
  // About one second of sound.
  EXPECT_NEAR(pcm.Frames() / 16000.0, 1.0, 0.1);
}

}  // namespace

namespace {

// Renders on its own thread, as the real device does.
class TThreadedDevice : public TPlatformAudioDevice {
 public:
  bool Open(TRender render) override {
    // Set before the thread starts; otherwise the loop could see false and end at once.
    Running = true;
    Worker = std::thread([this, render = std::move(render)] {
      std::vector<float> out(2 * 480);
      while (Running) {
        render(out.data(), 480);
        ++Blocks;
        // Each block is 10 ms of sound but the pause is only 0.2 ms, so rendering runs far faster
        // than real time and meets the main thread's commands more often.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    return true;
  }
  void Close() override {
    // Once the join returns, no further render call can happen. The joinable test allows a close
    // without an open, or a second close.
    Running = false;
    if (Worker.joinable()) Worker.join();
  }
  int SampleRate() const override { return 48000; }
  // Written by one thread and read by another, so both this flag and the block count are atomic.
  std::atomic<bool> Running{false};
  std::atomic<int> Blocks{0};
  std::thread Worker;
};

TEST(AudioFacadeThreaded, MainThreadCommandsRaceTheRenderThreadSafely) {
  TTempFolder folder;
  TThreadedDevice device;
  AudioAttachDevice(device, "");
  ASSERT_TRUE(AudioCreate());
  ASSERT_TRUE(AudioInitWave());
  const bool midi = AudioInitMidi();
  std::vector<std::string> sounds;
  // Lengths run from 300 to 1060 frames, about 14 to 48 ms, so effects keep ending and starting
  // during the loop.
  for (int i = 0; i < 20; ++i) sounds.push_back(folder.Write("s" + std::to_string(i) + ".wav", PcmWave(Tone(300 + 40 * i))));
  const std::string wave = folder.Write("music.wav", PcmWave(Tone(4000)));
  const std::string song = folder.Write("song.mid", Smf(96, {Track({{0, {0x90, 60, 100}}, {24, {0x80, 60, 0}}})}));
  for (int i = 0; i < 300; ++i) {
    PlaySound(sounds[i % sounds.size()], 100, 50 + i % 100, i % 101);
    // The 300 steps make six rounds of 50, each going through every command. Results are ignored,
    // as the test is about the two threads running together.
    switch (i % 50) {
      case 0: PlayMusic(wave); break;
      case 10: PlayMusic(KESTREL_FIXTURES "/audio/tone.mp3"); break;
      case 20: if (midi) PlayMusic(song); break;
      case 25: MusicFadeOut(30); break;
      case 30: MusicFadeIn(20); MusicTempo(150); MusicBalance(10); break;
      case 35: StopAllSounds(); break;
      // Tears down and restarts the wave player while the render thread is running.
      case 40: AudioFreeWave(); AudioInitWave(); PreloadSound(sounds[0]); break;
      default: break;
    }
    MusicPlaying();
    MusicPosition();
    if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Shows that the render thread really ran beside the commands.
  EXPECT_GT(device.Blocks.load(), 0);
  EXPECT_TRUE(AudioDestroy());
  AudioDetachDevice();
}

}  // namespace
