/*
 * Streams MP3 data held in memory through mpg123 and plays it on one mixer voice. Play reads the
 * file, wraps its bytes in a stream and hands that to the mixer, which then pulls frames from it.
 * DecodeMp3 runs the same stream to its end and collects the samples. Without the mpg123 header
 * the stream class is compiled out, and opening a stream or building a player throws.
 */
#include "audio/MP3Player.h"

#include <cstring>
#include <mutex>

#include "audio/AudioFile.h"
#include "platform/Errors.h"

#if __has_include(<mpg123.h>)
#include <mpg123.h>
#define KESTREL_HAVE_MPG123 1
#endif

namespace {

EPlatformError DecodeError(const std::string& what) { return EPlatformError("DirectShow Error\r(" + what + ")"); }

#ifdef KESTREL_HAVE_MPG123

// mpg123_init runs once per process, even when several threads open streams. Its result is kept,
// so a failed start is not tried again.
bool LibraryReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
  return ready;
}

struct THandleDeleter {
  void operator()(mpg123_handle* h) const {
    mpg123_close(h);
    mpg123_delete(h);
  }
};

class TMp3Stream : public TAudioStream {
 public:
  // The handle keeps this as its reader, so the stream must stay at one address. If a later step
  // throws, Handle is already a complete member and releases the decoder.
  explicit TMp3Stream(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {
    if (!LibraryReady()) throw DecodeError("decoder unavailable");
    int error = MPG123_OK;
    Handle.reset(mpg123_new(nullptr, &error));
    if (!Handle) throw DecodeError(mpg123_plain_strerror(error));
    mpg123_handle* h = Handle.get();
    // Mono files come out as two channels too, which Channels() and the four-byte frames in Read
    // rely on.
    mpg123_param(h, MPG123_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET, 0);
    // Clears the list of accepted formats, so that just the 16-bit stereo ones added next can be
    // chosen. Read fills an int16_t buffer on that basis.
    mpg123_format_none(h);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
      mpg123_format(h, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The callbacks must be set before the open, which then works on Bytes. There is no cleanup
    // callback because the stream owns the data.
    if (mpg123_replace_reader_handle(h, &ReadCallback, &SeekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(h, this) != MPG123_OK)
      throw DecodeError(mpg123_strerror(h));
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
      throw DecodeError(mpg123_strerror(h));
    Rate = static_cast<int>(rate);
    // Keep the format fixed from here on, so that decoding never stops for a change.
    mpg123_format_none(h);
    mpg123_format(h, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }

  int Channels() const override { return 2; }
  int SampleRate() const override { return Rate; }

  int Read(int16_t* out, int maxFrames) override {
    size_t total = 0;
    // A frame is two 16-bit samples, so 4096 frames ask for 16384 bytes.
    const size_t want = static_cast<size_t>(maxFrames) * 4;
    unsigned char* dest = reinterpret_cast<unsigned char*>(out);
    while (total < want) {
      size_t got = 0;
      const int r = mpg123_read(Handle.get(), dest + total, want - total, &got);
      // Counted before r is examined, since mpg123 can deliver bytes along with a status other
      // than OK.
      total += got;
      if (r == MPG123_NEW_FORMAT) continue;
      // The end of the data and an error both end the loop. The caller sees a short count, or 0
      // when nothing was decoded.
      if (r != MPG123_OK || got == 0) break;
    }
    return static_cast<int>(total / 4);
  }

  bool Rewind() override { return mpg123_seek(Handle.get(), 0, SEEK_SET) >= 0; }

 private:
  static mpg123_ssize_t ReadCallback(void* self, void* buffer, size_t count) {
    auto* s = static_cast<TMp3Stream*>(self);
    // Offset stays within 0 .. size, because SeekCallback refuses other targets, so this
    // subtraction cannot wrap.
    const size_t n = std::min(count, s->Bytes.size() - s->Offset);
    if (n == 0) return 0;  // an empty file has no buffer to copy from
    std::memcpy(buffer, s->Bytes.data() + s->Offset, n);
    s->Offset += n;
    return static_cast<mpg123_ssize_t>(n);
  }
  // A refused seek returns -1 and leaves Offset alone. With 1000 bytes, SEEK_END and -128 give
  // 872; a target of exactly 1000 is allowed and the next read returns 0.
  static off_t SeekCallback(void* self, off_t offset, int whence) {
    auto* s = static_cast<TMp3Stream*>(self);
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(s->Offset)
                                                             : static_cast<off_t>(s->Bytes.size());
    const off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(s->Bytes.size())) return -1;
    s->Offset = static_cast<size_t>(target);
    return target;
  }

  std::vector<uint8_t> Bytes;
  size_t Offset = 0;
  // Declared after Bytes and Offset, so it is destroyed before the data its callbacks use.
  std::unique_ptr<mpg123_handle, THandleDeleter> Handle;
  int Rate = 44100;
};

#endif

}  // namespace

std::shared_ptr<TAudioStream> OpenMp3Stream(std::vector<uint8_t> bytes) {
#ifdef KESTREL_HAVE_MPG123
  return std::make_shared<TMp3Stream>(std::move(bytes));
#else
  (void)bytes;
  throw DecodeError("decoder unavailable");
#endif
}

TPcmData DecodeMp3(std::vector<uint8_t> bytes) {
  std::shared_ptr<TAudioStream> stream = OpenMp3Stream(std::move(bytes));
  TPcmData pcm;
  pcm.Channels = stream->Channels();
  pcm.SampleRate = stream->SampleRate();
  // 8192 samples hold 4096 stereo frames. Read counts in frames, hence the division here and the
  // multiplication on insert.
  std::vector<int16_t> block(8192);
  for (;;) {
    const int n = stream->Read(block.data(), static_cast<int>(block.size()) / pcm.Channels);
    if (n <= 0) break;
    pcm.Samples.insert(pcm.Samples.end(), block.begin(), block.begin() + n * pcm.Channels);
  }
  return pcm;
}

TMP3Player::TMP3Player(TAudioMixer& mixer) : Mixer(mixer), Voice(mixer.AllocateVoices(1)) {
  if (Voice < 0) throw EOutOfResources("No free mixer voices");
#ifndef KESTREL_HAVE_MPG123
  // The destructor does not run when a constructor throws, so the voice has to be given back here.
  Mixer.FreeVoices(Voice, 1);
  throw DecodeError("decoder unavailable");
#endif
}

TMP3Player::~TMP3Player() { Mixer.FreeVoices(Voice, 1); }

// The old music stops first, so a file that cannot be read or decoded leaves the player stopped.
void TMP3Player::Play(const std::string& fileName) {
  Stop();
  std::shared_ptr<TAudioStream> stream = OpenMp3Stream(ReadAudioFile(fileName));
  // Taken before the stream is moved into the mixer; Position divides by it.
  Rate = stream->SampleRate();
  if (!Mixer.SetStream(Voice, std::move(stream)) || !Mixer.Play(Voice, 100, 100, 50, true))
    throw EOutOfResources("Audio command queue full");
  IsPlaying = true;
}

void TMP3Player::Stop() {
  if (IsPlaying) Mixer.Clear(Voice);
  IsPlaying = false;
}

bool TMP3Player::FadeIn(int ms) { return Mixer.FadeIn(Voice, 1, ms); }
bool TMP3Player::FadeOut(int ms) { return Mixer.FadeOut(Voice, 1, ms); }
bool TMP3Player::SetVolume(int p) { return Mixer.SetVolume(Voice, 1, p); }
bool TMP3Player::SetTempo(int p) { return Mixer.SetTempo(Voice, 1, p); }
bool TMP3Player::SetBalance(int p) { return Mixer.SetBalance(Voice, 1, p); }

// Seconds at the file's own rate: 88200 frames at 44100 Hz give 2.0. A stopped player gives 0.
double TMP3Player::Position() const {
  return IsPlaying && Rate > 0 ? static_cast<double>(Mixer.PositionFrames(Voice)) / Rate : 0;
}

bool TMP3Player::Looped() const { return IsPlaying && Mixer.HasLooped(Voice); }
