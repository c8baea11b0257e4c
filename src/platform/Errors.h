// The exceptions of the program. Every failure that ends the game derives from
// EKestrelError and carries the text the error box shows.
#pragma once

#include <stdexcept>
#include <string>

class EKestrelError : public std::runtime_error {
 public:
  explicit EKestrelError(const std::string& message) : std::runtime_error(message) {}
};

// A file that cannot be read as the format it claims to be: truncated data,
// lengths past the end, a wrong header.
class EReadError : public EKestrelError {
 public:
  explicit EReadError(const std::string& message = "Stream read error") : EKestrelError(message) {}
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
// F12, the end of the game-over scene and the return to title: restart from the title.
class EVesperDrawReset : public std::exception {
 public:
  const char* what() const noexcept override { return "reset"; }
};
// The application is closing while the frame loop waits: leave silently.
class EVesperDrawAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "abort"; }
};
// A battle leaves its nested loops.
class EQelBattleEnd : public std::exception {
 public:
  const char* what() const noexcept override { return "battle end"; }
};

// The text of a data-file header mismatch.
inline constexpr const char* kBadHeaderMessage =
    "Event script referenced a \"shigunichi\" that does not exist.";
