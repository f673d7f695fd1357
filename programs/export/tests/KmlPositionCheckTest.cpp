// The KML record check read without sscanf gives sscanf's verdict: a table
// of the records that matter (as the export prints them, zeros, signs,
// nan/inf, missing fields, short records, text before the numbers), then
// random texts over the characters a number is read from.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "programs/export/engine/KmlPositionCheck.h"

namespace {

TEST(KmlPositionCheck, TableOfRecordsGivesSscanfsVerdict) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"4.497120000,52.063410000,45.27", true},  // as printed
      {"-4.497120000,-52.063410000,-45.27", true},
      {"179.999999999,-89.999999999,0.00", true},
      {"-180.000000000,0.000000001,0", true},
      {"0.000000000,52.063410000,45.27", false},  // 0 as printed
      {"4.497120000,0.000000000,45.27", false},
      {"-0.000000000,52.063410000,45.27", false},  // -0
      {"4.497120000,-0,45.27", false},
      {"4.497120000,52.063410000,0.00", true},  // a height of 0 is a height
      {"4.497120000,52.063410000,-0", true},
      {"nan,52.063410000,45.27", true},  // sscanf reads nan, and nan != 0
      {"4.497120000,52.063410000,nan", true},
      {"inf,52.063410000,45.27", true},
      {"-infinity,52.06341,45.27", true},
      {"4.497120000,52.063410000,", false},  // missing fields
      {"4.497120000,52.063410000", false},
      {"4.497120000,,45.27", false},
      {",52.063410000,45.27", false},
      {"", false},
      {"1.5,2.5,3.5", false},  // fewer than 13 characters
      {"1.50,2.50,3.5", true},  // 13
      {"1,2,3        ", true},
      {"Lon 4.4971200,52.063410000,45.27", false},  // text before the numbers
      {"  4.497120000,52.063410000,45.27", true},  // sscanf skips spaces
      {"4.497120000, 52.063410000, 45.27", true},
      {"4.497120000 ,52.063410000,45.27", false},  // not before a comma
      {"+4.497120000,+52.063410000,+45.27", true},
      {"4.4971e0,52.06341E+0,45.27e", true},
      {"4.497120000,52.063410000,45.27e+", true},
      {"4.497120000,52.063410000,0x1p3", true},
      {"0x1p-2,0X1.8P1,45.270000000", true},
      {".5,52.063410000,45.27", true},
      {"5.,52.063410000,45.27", true},
      {"-.,52.063410000,45.27", false},
      {"4.497120000,52.063410000,45.27 ", true},  // as written, a space after
      {"4.497120000,52.063410000,45.27</coordinates>", true},
      {"4.497120000;52.063410000;45.27", false},
      {"1e-400,52.063410000,45.27", false},  // underflows to 0
      {"0.000000000000000000000000000000000000000000000000000000000001,-0.0000000000000000000000000000000000000000000000"
       "000000000000001,45.27",
       true},  // tiny, yet not 0
      {"0.000000000000000000000000000000000000000000000000000000000000000,52.063410000,45.27", false},
      {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000001,52.0634,45.27",
       false},
      {"1e400,52.063410000,45.27", true},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(KmlRecordHoldsPositionByScan(text), c.valid) << '"' << text << '"';
    EXPECT_EQ(KmlRecordHoldsPosition(text), c.valid) << '"' << text << '"';
  }
  // A NUL inside: sscanf reads up to it, and so does the check.
  for (const std::string& text : {std::string("4.497120000,52.0634\0,45.27", 26),
                                  std::string("4.497120000,52.063410000,45\0e7", 30),
                                  std::string("4.4\0", 4)})
    EXPECT_EQ(KmlRecordHoldsPosition(text), KmlRecordHoldsPositionByScan(text));
}

TEST(KmlPositionCheck, RandomTextsGiveSscanfsVerdict) {
  std::mt19937 random(109);
  const std::string alphabet = "0123456789012345678901234567890123456789.-,,,,,+eExXpnaif \t";
  for (int i = 0; i < 200000; ++i) {
    std::string text(random() % 24, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(KmlRecordHoldsPosition(text), KmlRecordHoldsPositionByScan(text)) << '"' << text << '"';
  }
  // Records near the printed shape, with one character changed.
  const std::string record = "-4.497120000,52.063410000,45.27 ";
  for (std::size_t at = 0; at < record.size(); ++at)
    for (const char c : alphabet) {
      std::string text = record;
      text[at] = c;
      ASSERT_EQ(KmlRecordHoldsPosition(text), KmlRecordHoldsPositionByScan(text)) << '"' << text << '"';
    }
}

}  // namespace
