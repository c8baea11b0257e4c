// One movie being played over the game screen: the platform movie decoding
// it, its sound mixed through the audio facade, and the pictures drawn into
// the movie rectangle of the board as the playback clock reaches them.
#pragma once

#include <memory>
#include <string>

#include "graphics/VesperBoard.h"
#include "graphics/VesperRect.h"
#include "platform/Platform.h"

class TVesperMovie {
 public:
  // Opens the file for the rectangle (in game-screen pixels) and starts its
  // sound; raises EPlatformError when the movie cannot be opened. lockstep:
  // the clock is virtual, so the decoder is waited for.
  TVesperMovie(TPlatformMoviePlayer& player, const std::string& fileName, const TVesperRect& rect, bool lockstep);
  ~TVesperMovie();
  TVesperMovie(const TVesperMovie&) = delete;
  TVesperMovie& operator=(const TVesperMovie&) = delete;

  // Draws the picture due at the clock (nowMs: the platform clock) into the
  // rectangle; true when the movie has ended. Raises EPlatformError when
  // decoding failed.
  bool Show(TVesperBoard& board, uint32_t nowMs);
  void SetPaused(bool paused, uint32_t nowMs) { Movie->SetPaused(paused, nowMs); }
  // Ends decoding and takes the sound out of the mix (also done when freed).
  void Stop();
  bool HasSound() const { return SoundAttached; }

  // The size the pictures are converted to for a rectangle: its size, at
  // most the screen's (larger rectangles are stretched on drawing).
  static void PictureSize(const TVesperRect& rect, int& width, int& height);

 private:
  TVesperRect Rect;
  std::shared_ptr<TPlatformMovie> Movie;
  TMoviePicture Picture;
  TVesperBoard PictureBoard;
  bool SoundAttached = false;
};
