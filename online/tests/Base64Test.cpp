/*
 * Checks the encoder against Python's base64 module, the decoder against the original bytes, and
 * the file functions through the test's temporary directory. Pattern and the Python command
 * compute the same bytes by the same formula, so both must change together. Several sizes lie
 * around 57 bytes, which fill one line of 76 characters.
 */
#include "online/Base64.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  // The cast keeps the low eight bits: i = 7 gives 270, stored as 14. As 37 is odd, 256 steps pass
  // through every byte value.
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return v;
}

// Python's b64encode, with CR LF after each full line of 76 characters.
std::string PythonEncoding(std::size_t n) {
  // A full last line gets its break only when the data has no padding: 57 bytes end in CR LF, 56
  // bytes do not.
  const std::string command =
      "/usr/bin/python3 -c \"import base64,sys; d=bytes((i*37+11)&255 for i in range(" + std::to_string(n) +
      ")); t=base64.b64encode(d); sys.stdout.buffer.write(b''.join(t[i:i+76]+(b'\\r\\n' if len(t[i:i+76])==76 and "
      "(i+76<len(t) or len(d)%3==0) else b'') for i in range(0,len(t),76)))\"";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, got);
  return out;
}

TEST(Base64, EncodesAsPythonWithLineBreaks) {
  for (std::size_t n : {0u, 1u, 2u, 3u, 56u, 57u, 58u, 114u, 115u, 1000u}) {
    std::string text;
    Base64Encode(text, Pattern(n));
    EXPECT_EQ(text, PythonEncoding(n)) << n;
    EXPECT_EQ(text.size(), Base64EncodedLength(n)) << n;
  }
  EXPECT_EQ(Base64EncodedLength(57), 78u);
  // 76 characters, CR LF, then one padded group of 4.
  EXPECT_EQ(Base64EncodedLength(58), 82u);
  EXPECT_EQ(Base64EncodedLength(56), 76u);  // no break after an incomplete group
}

TEST(Base64, DecodesBackWithOrWithoutBreaks) {
  for (std::size_t n : {1u, 2u, 3u, 57u, 58u, 500u}) {
    std::string text;
    Base64Encode(text, Pattern(n));
    std::vector<std::uint8_t> back;
    Base64Decode(back, text);
    EXPECT_EQ(back, Pattern(n)) << n;
    std::string flat;
    for (char c : text)
      if (c != '\r' && c != '\n') flat += c;
    Base64Decode(back, flat);
    EXPECT_EQ(back, Pattern(n)) << n;
  }
  std::vector<std::uint8_t> kept{9, 9};
  // Three characters make no whole group, so the vector must keep its old contents.
  Base64Decode(kept, std::vector<std::uint8_t>{'Q', 'U', 'E'});
  EXPECT_EQ(kept, (std::vector<std::uint8_t>{9, 9}));
  EXPECT_EQ(Base64DecodedLength("QQ=="), 1u);
  EXPECT_EQ(Base64DecodedLength("QUI="), 2u);
  EXPECT_EQ(Base64DecodedLength("=="), 0u);
  std::uint8_t small[2];
  // The group holds three bytes and the buffer two; the result is 0, not a partial group.
  EXPECT_EQ(Base64DecodeText("QUJD", small, sizeof small), 0u);  // never beyond the buffer
  EXPECT_EQ(Base64DecodeText("QUI=QQ==", small, sizeof small), 2u);
}

TEST(Base64, FilesRoundTrip) {
  const std::string dir = ::testing::TempDir();
  const auto data = Pattern(1000);
  // The temporary stream closes at the end of this statement, so the data is on file before the
  // encoder opens it.
  std::ofstream(dir + "b64_in.bin", std::ios::binary).write(reinterpret_cast<const char*>(data.data()), 1000);
  EXPECT_EQ(Base64EncodeFile(dir + "b64_in.bin", dir + "b64_out.txt"), 0);
  EXPECT_EQ(Base64DecodeFile(dir + "b64_out.txt", dir + "b64_back.bin"), 0);
  std::ifstream back(dir + "b64_back.bin", std::ios::binary);
  std::stringstream s;
  s << back.rdbuf();
  EXPECT_EQ(s.str(), std::string(data.begin(), data.end()));
  // A long line of many groups decodes whole.
  std::string text;
  Base64Encode(text, data);
  std::string flat;
  for (char c : text)
    if (c != '\r' && c != '\n') flat += c;
  // 1000 bytes make 334 groups, a single line of 1336 characters.
  std::ofstream(dir + "b64_long.txt") << flat << "\n";
  EXPECT_EQ(Base64DecodeFile(dir + "b64_long.txt", dir + "b64_long.bin"), 0);
  std::ifstream longBack(dir + "b64_long.bin", std::ios::binary);
  std::stringstream l;
  l << longBack.rdbuf();
  EXPECT_EQ(l.str().size(), 1000u);
  // A missing input still returns 0; an output that cannot be created returns 1.
  EXPECT_EQ(Base64EncodeFile(dir + "missing.bin", dir + "x.txt"), 0);
  EXPECT_EQ(Base64EncodeFile(dir + "b64_in.bin", dir + "no/such/dir/x.txt"), 1);
}

}  // namespace
