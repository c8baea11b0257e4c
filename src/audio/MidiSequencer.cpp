/*
 * Plays a parsed song on a synthesiser, one fixed period per Tick. After Play, Tick first works
 * through a timed start-up: reset, pitch-bend range, channel volumes, then pans. From then on it
 * converts each period into MIDI ticks and sends the events that have come due, going back to the
 * loop start at the end. Volume, balance and fades act by rewriting the volume and pan controllers
 * from the song's raw values, kept per channel. The setters store their value at once but send
 * messages only when the start-up has passed that stage.
 */
#include "audio/MidiSequencer.h"

#include <algorithm>

#include "audio/AudioMixer.h"

// Divides the tempo by the percentage and splits it into Quotient * Factor, with a quotient below
// 65536 and the smallest remainder; the lower factor wins ties. 500000 at 100 percent gives 62500
// * 8. At 300 percent it is 166666, which becomes 55555 * 3 = 166665.
TTempoSplit ScaleTempo(uint32_t tempo, uint32_t percent) {
  percent = std::clamp<uint32_t>(percent, 1, 10000);
  const uint64_t t64 = static_cast<uint64_t>(tempo) * 100 / percent;
  // The lower bound keeps Tick from dividing by 0 when a file holds a tempo of 0.
  const uint32_t t = static_cast<uint32_t>(std::clamp<uint64_t>(t64, 1, 0xFFFFFFFFu));
  TTempoSplit best;
  bool found = false;
  uint32_t bestRemainder = 0;
  for (uint32_t i = 1; i <= 128; ++i) {
    if (t / i >= 65536) continue;
    const uint32_t r = t % i;
    if (!found || r < bestRemainder) {
      found = true;
      bestRemainder = r;
      best.Quotient = static_cast<uint16_t>(t / i);
      best.Factor = static_cast<uint16_t>(i);
    }
  }
  uint64_t scaled;
  if (found) {
    scaled = static_cast<uint64_t>(best.Quotient) * best.Factor;
  } else {
    // Too slow for a 16-bit quotient: keep the quotient in 32 bits.
    scaled = static_cast<uint64_t>(t / 1024) * 1024;
    // Reached from 8388608 up, where even a factor of 128 leaves a quotient of 65536 or more.
    best.Quotient = static_cast<uint16_t>(std::min<uint32_t>(t / 1024, 0xFFFF));
    best.Factor = 1024;
  }
  best.Scaled = static_cast<uint32_t>(std::max<uint64_t>(scaled, 1));  // a tempo of 0 still advances
  return best;
}

TMidiSequencer::TMidiSequencer(TMidiSynth& synth) : Synth(synth) {
  ChannelVolume.fill(100);
  ChannelPan.fill(64);
  Tempo = ScaleTempo(CurrentTempo, 100);
}

void TMidiSequencer::SendAll(uint32_t controller, uint32_t value) {
  for (uint32_t ch = 0; ch < 16; ++ch) Send(0xB0 | ch | (controller << 8) | (value << 16));
}

// Stops the old song first, then returns it, so that the caller decides where it is released.
std::shared_ptr<const TMidiSong> TMidiSequencer::Load(std::shared_ptr<const TMidiSong> song) {
  Stop();
  std::swap(Song, song);
  SendAll(121, 0);
  return song;
}

// Restores volume, balance, tempo and fade to their defaults, so such settings have to be made
// after Play. Without a playable song it just stops.
void TMidiSequencer::Play() {
  Stop();
  if (!Song || Song->Events.Empty()) return;
  EventIndex = 0;
  Position = 0;
  TickRemainder = 0;
  Balance = 50;
  Volume = 100;
  TempoPercent = 100;
  FadingIn = FadingOut = false;
  FadeTime = 0;
  Fade = 100;
  ResetSent = BendRangeSent = VolumeSent = PanSent = false;
  CurrentTempo = 500000;
  // The first tempo event applies from the start, even if it comes later in the song.
  for (size_t i = 0; i < Song->Events.Count(); ++i)
    if (Song->IsMeta(Song->Events[i]) && Song->MetaType(Song->Events[i]) == 0x51) {
      CurrentTempo = Song->Events[i].Tempo;
      break;
    }
  Tempo = ScaleTempo(CurrentTempo, TempoPercent);
  // Events before this tick are not skipped: EventIndex is 0, so they all count as due in the
  // first playing period.
  Position = Song->StartTick();
  ChannelVolume.fill(100);
  ChannelPan.fill(64);
  IsPlaying = true;
  HasLooped = false;
  StartTime = Clock;
}

void TMidiSequencer::Stop() {
  if (!IsPlaying) return;
  IsPlaying = false;
  HasLooped = false;
  // The sustain pedal goes up before all notes off, since a held pedal would keep the notes
  // sounding.
  SendAll(64, 0);
  SendAll(123, 0);
}

uint32_t TMidiSequencer::ScaledVolume(uint32_t value) const {
  // A channel volume of 100 with Volume 50 and Fade 50 gives 25.
  const int64_t v = MulDiv(MulDiv(value, Volume, 100), Fade, 100);
  return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 127));
}

uint32_t TMidiSequencer::ScaledPan(uint32_t value) const {
  // A balance of 50 changes nothing. At 75 a pan of 64 becomes 114, and at 100 the sum of 164 is
  // cut to 127.
  return static_cast<uint32_t>(std::clamp<int>(static_cast<int>(value) + 2 * Balance - 100, 0, 127));
}

// Works out the fade level from the time elapsed, not from the previous level, so irregular calls
// do not distort it. A fade-in of 2000 stands at 25 after 500 clock steps.
void TMidiSequencer::UpdateVolume() {
  const int64_t elapsed = static_cast<int64_t>(Clock - FadeStartTime);
  if (FadingIn && FadeTime > 0) {
    const int64_t level = FadeStartLevel + MulDiv(elapsed, 100, FadeTime);
    Fade = static_cast<int>(std::min<int64_t>(level, 100));
    if (level >= 100) FadingIn = false;
  } else if (FadingOut) {
    if (FadeTime == 0) {
      Fade = 0;
      FadingOut = false;
    } else {
      const int64_t level = FadeStartLevel - MulDiv(elapsed, 100, FadeTime);
      Fade = static_cast<int>(std::max<int64_t>(level, 0));
      if (level <= 0) FadingOut = false;
    }
  }
  for (uint32_t ch = 0; ch < 16; ++ch) Send(0xB0 | ch | (7u << 8) | (ScaledVolume(ChannelVolume[ch]) << 16));
  LastVolumeUpdate = Clock;
}

void TMidiSequencer::SendPan() {
  for (uint32_t ch = 0; ch < 16; ++ch) Send(0xB0 | ch | (10u << 8) | (ScaledPan(ChannelPan[ch]) << 16));
}

void TMidiSequencer::FadeIn(uint32_t ms) {
  FadingIn = ms > 0;
  FadingOut = false;
  FadeTime = ms;
  Fade = ms > 0 ? 0 : 100;
  FadeStartLevel = 0;
  FadeStartTime = Clock;
  // Before the volume stage nothing is sent, but the fade is already running; that stage then
  // sends the level reached by then.
  if (VolumeSent) UpdateVolume();
}

void TMidiSequencer::FadeOut(uint32_t ms) {
  FadingOut = true;
  FadingIn = false;
  FadeTime = ms;
  // Starts from the current level at the speed of a full fade: from 60, a fade of 2000 reaches 0
  // after 1200.
  FadeStartLevel = Fade;
  FadeStartTime = Clock;
  if (ms == 0) {  // a fade of no time silences at once and ends
    Fade = 0;
    FadingOut = false;
  }
  if (VolumeSent) UpdateVolume();
}

void TMidiSequencer::SetVolume(int percent) {
  Volume = std::clamp(percent, 0, 100);
  if (VolumeSent) UpdateVolume();
}

void TMidiSequencer::SetBalance(int percent) {
  Balance = std::clamp(percent, 0, 100);
  if (PanSent) SendPan();
}

void TMidiSequencer::SetTempo(int percent) {
  TempoPercent = std::clamp(percent, 1, 10000);
  ApplyTempo(CurrentTempo);
}

// Keeps the song's unscaled tempo, so that repeated SetTempo calls do not compound.
void TMidiSequencer::ApplyTempo(uint32_t tempo) {
  CurrentTempo = tempo;
  Tempo = ScaleTempo(tempo, static_cast<uint32_t>(TempoPercent));
}

void TMidiSequencer::Tick() {
  ++Clock;
  if (!IsPlaying || !Song) return;
  const uint32_t now = Clock;
  if (!ResetSent) {
    if (now - StartTime >= 50) {
      const std::vector<uint8_t>& reset = Song->SysExList.front();
      Synth.SysEx(reset.data(), reset.size());
      ResetSent = true;
      // Counts the later stages from the moment the reset really went out, which gives the
      // synthesiser time to carry it out.
      StartTime = now - 50;
    }
    return;
  }
  if (!BendRangeSent) {
    if (now - StartTime >= 100) {
      // Pitch-bend range of two semitones on every channel.
      SendAll(101, 0);
      // The parameter number (101 and 100) must precede its value (6 and 38), because data entry
      // goes to the parameter selected last.
      SendAll(100, 0);
      SendAll(6, 2);
      SendAll(38, 0);
      BendRangeSent = true;
    }
    return;
  }
  if (!VolumeSent) {
    if (now - StartTime >= 120) {
      UpdateVolume();
      VolumeSent = true;
    }
    return;
  }
  if (!PanSent) {
    if (now - StartTime >= 130) {
      SendPan();
      PanSent = true;
    }
    return;
  }
  if (now - StartTime <= 140) return;

  // The remainder carries over, so rounding does not build up into drift. With division 480, tempo
  // 500000 and a period of 1000, the first step has 480000 and yields no tick; the second has
  // 960000, yielding one tick and leaving 460000.
  const uint64_t s = static_cast<uint64_t>(Song->Division) * kPeriodUs + TickRemainder;
  const uint64_t n = s / Tempo.Scaled;
  TickRemainder = static_cast<uint32_t>(s - n * Tempo.Scaled);
  Position += static_cast<uint32_t>(n);

  // Limits a running fade to one round of sixteen messages per 100 clock steps.
  if ((FadingIn || FadingOut) && now - LastVolumeUpdate >= 100) UpdateVolume();

  const TMidiEventList& events = Song->Events;
  for (;;) {
    if (EventIndex >= events.Count()) {
      HasLooped = true;
      // Nothing after the loop start: silent after the end, still playing.
      // (Compared by the loop-start event's tick, so that a song whose events
      // all share one tick cannot wrap forever.)
      if (std::max(Song->LoopTick, events[Song->LoopIndex].Tick) >= Song->LastTick) return;
      // Without a loop marker LoopIndex is 0, so the song repeats from its first event.
      EventIndex = Song->LoopIndex;
      Position = events[EventIndex].Tick;
      TickRemainder = 0;
    }
    const TMidiEvent& e = events[EventIndex];
    if (e.Tick > Position) return;
    // Advanced before the event is handled, so the return after a system-exclusive message does
    // not send it again.
    ++EventIndex;
    if (e.Message != 0) {
      const uint32_t status = e.Message & 0xF0, channel = e.Message & 0x0F;
      const uint32_t controller = (e.Message >> 8) & 0xFF, value = (e.Message >> 16) & 0xFF;
      if (status == 0xB0 && controller == 7) {
        // The raw value is remembered, since later volume changes and fades scale from it.
        ChannelVolume[channel] = static_cast<uint16_t>(value);
        // Rounds down at each division: 127 with Volume 50 and Fade 50 gives 63, then 31.
        const uint32_t scaled = value * static_cast<uint32_t>(Volume) / 100 * static_cast<uint32_t>(Fade) / 100;
        Send((e.Message & 0xFFFF) | (std::min<uint32_t>(scaled, 127) << 16));
      } else if (status == 0xB0 && controller == 10) {
        ChannelPan[channel] = static_cast<uint16_t>(value);
        Send((e.Message & 0xFFFF) | (ScaledPan(value) << 16));
      } else {
        Send(e.Message);
      }
    } else if (Song->IsMeta(e)) {
      // Position is already set for this period, so the new tempo counts from the next Tick.
      if (Song->MetaType(e) == 0x51) ApplyTempo(e.Tempo);
    } else if (Song->IsSysEx(e)) {
      const std::vector<uint8_t>& sysEx = Song->SysExList[e.SysExIndex];
      Synth.SysEx(sysEx.data(), sysEx.size());
      return;  // at most one system-exclusive message per period
    }
  }
}
