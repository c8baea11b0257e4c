// The exceptions of the program. Every failure that ends the game derives from
// EKestrelError and carries the text the error box shows.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

class EKestrelError : public std::runtime_error {
 public:
  explicit EKestrelError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr const char* kStreamReadErrorMessage = "Stream read error";

// A file that cannot be read as the format it claims to be: truncated data,
// lengths past the end, a wrong header.
//
// The stream read error may carry where reading stopped (an address in the
// bytes being read) or its cause in words. Once the code that read the file
// names it (InFile), the text becomes "Stream read error\r(Map0003.qmu,
// offset 1234)" or "Stream read error\r(Map0003.qmu: <cause>)"; the error box
// breaks the line at the "\r".
class EReadError : public EKestrelError {
 public:
  explicit EReadError(const std::string& message = kStreamReadErrorMessage)
      : EKestrelError(message), Text(message) {}

  // The stream read error of a read that stopped at the byte at.
  static EReadError StoppedAt(const void* at);
  // The stream read error with its cause ("map size 0 x 15 tiles; ...").
  static EReadError Because(const std::string& cause);

  // The same error naming the file whose bytes were being read; the offset
  // is given when the stopping point lies within bytes. An error that names
  // no stopping point nor cause (a wrong header) keeps its text.
  EReadError InFile(const std::string& fileName, std::span<const uint8_t> bytes) const;

  const std::string& Cause() const { return ReadCause; }

 private:
  EReadError(const std::string& what, const std::string& text, const std::string& cause, bool stopped,
             const void* at, bool named)
      : EKestrelError(what), Text(text), ReadCause(cause), Stopped(stopped), At(at), Named(named) {}

  std::string Text;
  std::string ReadCause;
  bool Stopped = false;
  const void* At = nullptr;  // where reading stopped; compared, never read through
  bool Named = false;
};

// A file that cannot be opened or written.
class EFileError : public EKestrelError {
 public:
  using EKestrelError::EKestrelError;
};

// A script or table names something the data does not hold:
// "Event script referenced a ... that does not exist."
class EReferenceError : public EKestrelError {
 public:
  using EKestrelError::EKestrelError;
};

class EInvalidGraphic : public EKestrelError {
 public:
  using EKestrelError::EKestrelError;
};

class EOutOfResources : public EKestrelError {
 public:
  using EKestrelError::EKestrelError;
};

// A platform service failed ("DirectDraw Error\r(...)" and its kin).
class EPlatformError : public EKestrelError {
 public:
  using EKestrelError::EKestrelError;
};

// Control-flow signals; never shown as errors.
// Raised by the event command that returns to the title: the application's
// frame loop starts the game again, as after F12 (which the display records
// as a request instead).
class EVesperDrawReset : public std::exception {
 public:
  const char* what() const noexcept override { return "reset"; }
};
// Raised by the event command that ends the game: the application's frame
// loop ends the program silently, as after a close of the window.
class EVesperDrawAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "abort"; }
};
// Unwinds code that runs frame loops from inside an event command (the
// interpreter, the application's scene calls, the movie command) to the
// application's frame loop once a request of the display is pending; only
// that loop catches it. The display and the scene base never raise it: their
// loops return instead.
class ELeaveFrameLoop : public std::exception {
 public:
  const char* what() const noexcept override { return "leave the frame loop"; }
};
// A battle leaves its nested loops.
class EQelBattleEnd : public std::exception {
 public:
  const char* what() const noexcept override { return "battle end"; }
};

// The text of a data-file header mismatch.
inline constexpr const char* kBadHeaderMessage =
    "Event script referenced a \"shigunichi\" that does not exist.";
