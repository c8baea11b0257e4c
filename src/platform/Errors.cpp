/*
 * Builds stream read errors from a stopping address or a cause, to which InFile later adds the
 * file name in a new error.
 */
#include "platform/Errors.h"

#include <functional>

EReadError EReadError::StoppedAt(const void* at) {
  return EReadError(kStreamReadErrorMessage, kStreamReadErrorMessage, "", true, at, false);
}

EReadError EReadError::Because(const std::string& cause) {
  return EReadError(std::string(kStreamReadErrorMessage) + "\r(" + cause + ")", kStreamReadErrorMessage, cause,
                    false, nullptr, false);
}

EReadError EReadError::InFile(const std::string& fileName, std::span<const uint8_t> bytes) const {
  // An error already named keeps its first file name if InFile is called again.
  if (Named || (!Stopped && ReadCause.empty())) return *this;
  std::string where = fileName;
  if (!ReadCause.empty()) {
    where += ": " + ReadCause;
  } else {
    const auto* stop = static_cast<const uint8_t*>(At);
    // Pointers into other buffers (copies taken while reading) give no offset.
    const std::less_equal<const uint8_t*> notAfter;
    // The end counts as inside: stopping after the last of 100 bytes gives offset 100.
    if (notAfter(bytes.data(), stop) && notAfter(stop, bytes.data() + bytes.size())) {
      where += ", offset " + std::to_string(stop - bytes.data());
    }
  }
  return EReadError(Text + "\r(" + where + ")", Text, ReadCause, Stopped, At, true);
}
