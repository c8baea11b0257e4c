// The desktop icon written by the package tool: a 48 x 48 PNG with an alpha
// channel, see-through at the corners and opaque where the lantern is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct TIcon {
  uint32_t Width = 0, Height = 0;
  int ColourType = -1;
  std::vector<uint8_t> Rows;  // unfiltered rows, each led by its filter byte
  uint8_t Alpha(uint32_t x, uint32_t y) const { return Rows[y * (Width * 4 + 1) + 1 + x * 4 + 3]; }
};

// Reads the chunks and inflates the image data; the writer uses filter 0 only.
TIcon ReadIcon(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  TIcon icon;
  std::vector<uint8_t> packed;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = Big32(bytes, at);
    const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
    if (at + 12 + length > bytes.size()) break;
    if (type == "IHDR") {
      icon.Width = Big32(bytes, at + 8);
      icon.Height = Big32(bytes, at + 12);
      icon.ColourType = bytes[at + 17];
    } else if (type == "IDAT") {
      packed.insert(packed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    }
    at += 12 + length;
  }
  uLongf size = static_cast<uLongf>(icon.Height) * (icon.Width * 4 + 1);
  icon.Rows.resize(size);
  if (packed.empty() || uncompress(icon.Rows.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      size != icon.Rows.size())
    icon.Rows.clear();
  return icon;
}

TEST(DemoIcon, IsAnAlphaPngWithAClearSurroundAndAnOpaqueLantern) {
  if (!fs::exists(RtpToolPath())) GTEST_SKIP() << "kestrel-rtp is not built at " << RtpToolPath();
  const fs::path file = fs::path(testing::TempDir()) / "kestrel_icon_test.png";
  fs::remove(file);
  ASSERT_EQ(RunQuietly(RtpToolPath() + " --icon " + file.string()), 0);
  const TIcon icon = ReadIcon(file);
  EXPECT_EQ(icon.Width, 48u);
  EXPECT_EQ(icon.Height, 48u);
  EXPECT_EQ(icon.ColourType, 6);
  ASSERT_FALSE(icon.Rows.empty()) << "the image data does not inflate to 48 rows";
  for (uint32_t y : {0u, 47u})
    for (uint32_t x : {0u, 47u}) EXPECT_EQ(icon.Alpha(x, y), 0) << x << "," << y;
  EXPECT_EQ(icon.Alpha(24, 26), 255);  // the flame
  EXPECT_EQ(icon.Alpha(24, 12), 255);  // the cap
  // The halo beside the glass is partly see-through.
  EXPECT_GT(icon.Alpha(6, 26), 0);
  EXPECT_LT(icon.Alpha(6, 26), 255);
}

TEST(DemoIcon, WrongArgumentsShowTheUsage) {
  if (!fs::exists(RtpToolPath())) GTEST_SKIP() << "kestrel-rtp is not built at " << RtpToolPath();
  EXPECT_EQ(RunQuietly(RtpToolPath()), 2);
  EXPECT_EQ(RunQuietly(RtpToolPath() + " --icon"), 2);
  EXPECT_EQ(RunQuietly(RtpToolPath() + " --icon /no/such/folder/icon.png"), 1);
}

}  // namespace
