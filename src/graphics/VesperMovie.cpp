/*
 * Plays one movie into a rectangle of the board. The constructor opens it at the size PictureSize
 * allows and offers its sound to the mixer; Show then copies each due picture into PictureBoard
 * and stretches that over the rectangle. The movie is shared with the sound source, so it lives
 * until both have let go.
 */
#include "graphics/VesperMovie.h"

#include <algorithm>
#include <cstring>

#include "audio/AudioHarmony.h"

namespace {

constexpr int kScreenWidth = 320, kScreenHeight = 240;

// The movie's sound as a source of the mixer; it keeps the movie alive
// until the audio thread has let go of it.
class TMovieSound : public TAudioSource {
 public:
  explicit TMovieSound(std::shared_ptr<TPlatformMovie> movie) : Movie(std::move(movie)) {}
  void Render(float* interleavedStereo, int frames) override { Movie->MixAudio(interleavedStereo, frames); }

 private:
  std::shared_ptr<TPlatformMovie> Movie;
};

}  // namespace

void TVesperMovie::PictureSize(const TVesperRect& rect, int& width, int& height) {
  const long long w = rect.WideWidth(), h = rect.WideHeight();
  width = static_cast<int>(std::clamp<long long>(w, 0, kScreenWidth));
  height = static_cast<int>(std::clamp<long long>(h, 0, kScreenHeight));
  // Nothing of an empty rectangle or one wholly off the screen is drawn.
  const TVesperRect visible = ClipRect(rect, kScreenWidth, kScreenHeight);
  // A rectangle from x 400 to 500 clips to a width of 320 - 400 = -80, so both sizes become 0
  // although its own width is 100.
  if (width == 0 || height == 0 || visible.WideWidth() <= 0 || visible.WideHeight() <= 0) width = height = 0;
}

TVesperMovie::TVesperMovie(TPlatformMoviePlayer& player, const std::string& fileName, const TVesperRect& rect,
                           bool lockstep)
    : Rect(rect) {
  TMovieOptions options;
  PictureSize(rect, options.Width, options.Height);
  options.AudioRate = AudioOutputRate();
  options.Lockstep = lockstep;
  Movie = player.Open(fileName, options);
  Picture.Width = options.Width;
  Picture.Height = options.Height;
  Picture.Pixels.assign(static_cast<size_t>(options.Width) * options.Height, 0);
  // With size 0 the board stays unsized and Show draws nothing, but the movie still runs to its
  // end.
  if (options.Width > 0) PictureBoard.SetSize(options.Width, options.Height);
  if (Movie->HasAudio()) SoundAttached = AudioAttachMovieSound(std::make_shared<TMovieSound>(Movie));
  if (Movie->HasAudio() && !SoundAttached) {
    // Sound nobody takes would hold the movie back: play it silently.
    Movie->Stop();
    options.AudioRate = 0;
    Movie = player.Open(fileName, options);
  }
}

TVesperMovie::~TVesperMovie() { Stop(); }

void TVesperMovie::Stop() {
  // Clearing the flag keeps a second Stop, such as the destructor's after an explicit one, from
  // detaching the sound again.
  if (SoundAttached) AudioDetachMovieSound();
  SoundAttached = false;
  Movie->Stop();
}

bool TVesperMovie::Show(TVesperBoard& board, uint32_t nowMs) {
  Movie->CheckHealth();
  const int64_t clock = Movie->ClockMs(nowMs);
  // The sizes must match because the copy below takes the whole picture in one block.
  if (Movie->TakePicture(clock, Picture) && Picture.Width > 0 && Picture.Width == PictureBoard.Width() &&
      Picture.Height == PictureBoard.Height()) {
    std::memcpy(PictureBoard.Pixels(), Picture.Pixels.data(), Picture.Pixels.size() * sizeof(uint16_t));
    board.StretchCopyFrom(Rect, PictureBoard, {0, 0, Picture.Width, Picture.Height});
  }
  // Checked again so that a failure while the picture was taken is raised before the end is
  // reported.
  Movie->CheckHealth();
  return Movie->Finished(clock);
}
