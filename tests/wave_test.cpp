// Wave files: what the sound device accepts, and what it refuses rather than misreads.
#include "platform/wave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace jj::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF stores its numbers: 0xFFFE goes in as FE FF.
void Put16(Bytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The size goes into the header as given, so a case may declare a length its body does not have.
// The zero after an odd body is not counted in it: {7, 7, 7} declares 3 and takes four bytes.
void Chunk(Bytes& b, const std::string& tag, const Bytes& body, std::uint32_t size) {
  b.insert(b.end(), tag.begin(), tag.end());
  Put32(b, size);
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
}
// A negative blockAlign means the true one, channels * bits / 8, so stereo 16-bit gives 4; other
// values are written as they are, to build a header that contradicts itself.
Bytes Format(int format, int channels, int rate, int bits, int blockAlign = -1) {
  Bytes f;
  Put16(f, format);
  Put16(f, channels);
  Put32(f, static_cast<std::uint32_t>(rate));
  Put32(f, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(f, blockAlign >= 0 ? blockAlign : channels * bits / 8);
  Put16(f, bits);
  // The extensible form adds 24 bytes to the plain 16: the extension's length field, then the 22
  // bytes it counts (2 + 4 + 2 + 14).
  if (format == 0xFFFE) {
    Put16(f, 22);
    Put16(f, bits);
    // The speaker mask: front centre for mono, front left and right together for two channels.
    Put32(f, channels == 1 ? 4 : 3);
    Put16(f, 1);  // the sub-format's first bytes: PCM
    for (int i = 0; i < 14; ++i) f.push_back(0);
  }
  return f;
}

struct File {
  Bytes chunks;
  Bytes Whole() const {
    Bytes b = {'R', 'I', 'F', 'F'};
    // Counts the WAVE tag and the chunks, but not the eight bytes of RIFF tag and size before
    // them.
    Put32(b, static_cast<std::uint32_t>(4 + chunks.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
  }
  File& Add(const std::string& tag, const Bytes& body) {
    return Add(tag, body, static_cast<std::uint32_t>(body.size()));
  }
  File& Add(const std::string& tag, const Bytes& body, std::uint32_t size) {
    Chunk(chunks, tag, body, size);
    return *this;
  }
};

const Bytes kSixBytes = {1, 2, 3, 4, 5, 6};

TEST(Wave, AcceptedFiles) {
  struct Case {
    const char* what;
    File file;
    int channels, rate, bits;
    std::size_t samples;
  };
  // The last column counts bytes, not sample values. In the cut-short case 400 bytes are declared
  // and 6 are there; a stereo 16-bit frame takes 4, so one frame stays and 2 bytes go.
  const Case cases[] = {
      {"mono 16-bit", File{}.Add("fmt ", Format(1, 1, 22050, 16)).Add("data", kSixBytes), 1, 22050, 16, 6},
      {"stereo 8-bit", File{}.Add("fmt ", Format(1, 2, 8000, 8)).Add("data", kSixBytes), 2, 8000, 8, 6},
      {"extensible PCM", File{}.Add("fmt ", Format(0xFFFE, 2, 44100, 16)).Add("data", {1, 2, 3, 4}), 2, 44100, 16, 4},
      {"an odd-sized chunk before the data",
       File{}.Add("fmt ", Format(1, 1, 22050, 16)).Add("LIST", {7, 7, 7}).Add("data", kSixBytes), 1, 22050, 16, 6},
      {"data cut short keeps whole frames", File{}.Add("fmt ", Format(1, 2, 22050, 16)).Add("data", kSixBytes, 400), 2,
       22050, 16, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Bytes bytes = k.file.Whole();
    auto wave = ParseWave(bytes);
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(wave->channels, k.channels);
    EXPECT_EQ(wave->sampleRate, k.rate);
    EXPECT_EQ(wave->bitsPerSample, k.bits);
    EXPECT_EQ(wave->samples.size(), k.samples);
  }
}

TEST(Wave, RefusedFiles) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // A file that would be accepted but for its first byte, so the refusal can come from the tag
  // alone.
  Bytes notRiff = File{}.Add("fmt ", Format(1, 1, 22050, 16)).Add("data", kSixBytes).Whole();
  notRiff[0] = 'X';
  // The lying block size says 2 where stereo 16-bit needs 4. The size 0xFFFFFFF0 is so near the
  // 32-bit limit that adding it to an offset in 32 bits would wrap round to a small number and
  // pass a plain bounds check.
  const Case cases[] = {
      {"empty", {}},
      {"not RIFF", notRiff},
      {"no data chunk", File{}.Add("fmt ", Format(1, 1, 22050, 16)).Whole()},
      {"data before the format", File{}.Add("data", kSixBytes).Add("fmt ", Format(1, 1, 22050, 16)).Whole()},
      {"float samples", File{}.Add("fmt ", Format(3, 1, 22050, 32)).Add("data", kSixBytes).Whole()},
      {"24-bit samples", File{}.Add("fmt ", Format(1, 1, 22050, 24)).Add("data", kSixBytes).Whole()},
      {"six channels", File{}.Add("fmt ", Format(1, 6, 22050, 16)).Add("data", kSixBytes).Whole()},
      {"a block size that lies", File{}.Add("fmt ", Format(1, 2, 22050, 16, 2)).Add("data", kSixBytes).Whole()},
      {"an absurd rate", File{}.Add("fmt ", Format(1, 1, 10, 16)).Add("data", kSixBytes).Whole()},
      {"a format chunk running past the end", File{}.Add("fmt ", Format(1, 1, 22050, 16), 4000).Whole()},
      {"a chunk running past the end",
       File{}.Add("fmt ", Format(1, 1, 22050, 16)).Add("LIST", {1}, 0xFFFFFFF0).Whole()},
  };
  for (const Case& k : cases) {
    EXPECT_FALSE(ParseWave(k.bytes).has_value()) << k.what;
  }
}

}  // namespace
}  // namespace jj::test
