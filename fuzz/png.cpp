// Feeds arbitrary bytes to the PNG decoder: every input must end in a
// decoded image or the decoder's own exception.
#include <cstddef>
#include <cstdint>
#include "platform/Errors.h"

#include "graphics/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDecodedImage image;
  try {
    DecodePng(image, {data, size});
  } catch (const EKestrelError&) {
  }
  return 0;
}
