// The save file's one-line form and how a damaged file is read.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/flow/player_data.h"

using game::FromSaveText;
using game::PlayerData;
using game::ToSaveText;

namespace {

// Runs ToSaveText and FromSaveText against fixed texts and against each other. A default record
// must give exactly this line, so the constant pins the key names, their order and the fresh
// values; a filled record must come back equal. FromSaveText reports damage on two levels:
// readable says whether the text was a record at all, and warnings holds the complaints about
// single keys inside a readable one.
constexpr const char* kFresh = R"({"level":0,"coins":0,"tutorial":true,"powerLevel":0,"healthLevel":0,"offlineLevel":0,)"
                               R"("giftUnlockedPercent":0,"gdprConfirmed":false,"analyticsOn":true,"advertisingOn":true,)"
                               R"("consentApplied":false,"removeAds":false,"playerConsent":true,"watchInter":0,"watchReward":0,)"
                               R"("clickInter":0,"clickReward":0,"charactertId":0,"colorIndex":0,"weaponId":-1,)"
                               R"("unlockedWeapons":[],"unlockedCharacters":[]})";

TEST(PlayerData, FreshRecordWritesEveryKeyInOrderOnOneLine) {
  PlayerData fresh;
  EXPECT_EQ(ToSaveText(fresh), kFresh);
}

TEST(PlayerData, WrittenRecordsReadBackTheSame) {
  PlayerData d;
  d.level = 41;
  d.coins = 1234;
  d.charactertId = 7;
  d.weaponId = -3;
  d.unlockedWeapons = {1, -2, 30};
  d.tutorial = false;
  // Both ends of the float range are here because they are the values a printer would naturally
  // put in exponent form. Each must be written with enough digits to read back as the identical
  // float, since the records are compared exactly.
  const float floats[] = {
      0.1f, 1e-7f, 16777216.0f, std::numeric_limits<float>::max(), -2.5f, std::numeric_limits<float>::denorm_min()};
  for (float f : floats) {
    d.giftUnlockedPercent = f;
    const std::string text = ToSaveText(d);
    EXPECT_EQ(text.find(' '), std::string::npos);
    // The 22 is the length of the quoted key and its colon, so the position is the number's first
    // character. Another key follows this one, so a comma ends the number.
    const auto at = text.find("\"giftUnlockedPercent\":") + 22;
    const std::string number = text.substr(at, text.find(',', at) - at);
    EXPECT_EQ(number.find_first_of("eE"), std::string::npos) << "decimal notation: " << number;
    const auto back = FromSaveText(text);
    ASSERT_TRUE(back.readable);
    EXPECT_TRUE(back.warnings.empty());
    EXPECT_EQ(back.data, d) << text;
  }
  // The key's spelling is part of the file format: a key the reader does not find takes its fresh
  // value, so renaming it would lose the stored one.
  EXPECT_NE(ToSaveText(d).find(R"("charactertId":7,)"), std::string::npos);
  EXPECT_NE(ToSaveText(d).find(R"("unlockedWeapons":[1,-2,30],)"), std::string::npos);
}

TEST(PlayerData, UnreadableFilesGiveAFreshRecord) {
  // An array, a string and null are well-formed JSON but not objects, and the last text has a
  // complete object followed by one brace too many.
  for (const char* text : {"", "   ", "{\"level\":3", "[1,2]", "\"level\"", "null", "{\"level\":3}}"}) {
    const auto loaded = FromSaveText(text);
    EXPECT_FALSE(loaded.readable) << text;
    EXPECT_EQ(loaded.data, PlayerData()) << text;
  }
}

TEST(PlayerData, DamagedKeysTakeFreshValuesAndTheRestIsKept) {
  struct Case {
    const char* text;
    int level;
    float coins;
    std::size_t warnings;
  };
  const Case cases[] = {
      {R"({"level":5,"coins":12})", 5, 12, 0},           // missing keys: fresh
      {R"({"level":5,"coins":12,"gems":3})", 5, 12, 0},  // unknown key: ignored
      {R"({"level":"5","coins":12})", 0, 12, 1},         // wrong type: fresh, warned
      {R"({"level":5,"coins":true})", 5, 0, 1},
      {R"({"level":5.5,"coins":12})", 0, 12, 1},                        // not a whole number
      {R"({"level":5.0,"coins":12})", 5, 12, 0},                        // a whole number all the same
      {R"({"level":-1,"coins":12})", 0, 12, 1},                         // no world and no label for it
      {R"({"level":2147483647,"coins":12})", 0, 12, 1},                 // its label would overflow
      {R"({"level":4294967296,"coins":12})", 0, 12, 1},                 // out of range
      {R"({"level":5,"coins":1e39})", 5, 0, 1},                         // beyond a float
      {R"({"level":5,"coins":3,"unlockedWeapons":[1,"x"]})", 5, 3, 1},  // a bad element spoils the list
  };
  for (const Case& c : cases) {
    const auto loaded = FromSaveText(c.text);
    EXPECT_TRUE(loaded.readable) << c.text;
    EXPECT_EQ(loaded.data.level, c.level) << c.text;
    EXPECT_EQ(loaded.data.coins, c.coins) << c.text;
    EXPECT_EQ(loaded.warnings.size(), c.warnings) << c.text;
    // No case yields a weapon: the key is missing, or, as with [1,"x"], the good 1 goes with the
    // bad element.
    EXPECT_TRUE(loaded.data.unlockedWeapons.empty()) << c.text;
  }
}

}  // namespace
