// The command line: what it accepts and the one line it gives for what it does not.

#include <gtest/gtest.h>

#include "app/options.h"

using app::ParseOptions;

namespace {

// Passes argument lists, without the program name, straight to ParseOptions and checks the two
// parts of its result: the options it filled in and the error text, which is empty for an accepted
// line. The first test puts many options into one good command line and also looks at a default.
// The second pairs each bad line with a fragment of the message it must give.
TEST(Options, GoodCommandLines) {
  const auto p = ParseOptions({"--headless", "--seed",       "7",          "--frames",        "600",
                               "--seconds",  "2.5",          "--screen",   "270x480",         "--screenshot",
                               "10:a.png",   "--screenshot", "20:b.png",   "--bot",           "--levels",
                               "3",          "--scene",      "Sand_box-2", "--safe-area-top", "120"});
  // ASSERT ends the test on a rejected line, before the dereferences below read options that may
  // never have been set.
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.safeAreaTop, 120);
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(*p.options.seed, 7u);
  EXPECT_EQ(*p.options.frames, 600);
  EXPECT_DOUBLE_EQ(*p.options.seconds, 2.5);
  EXPECT_EQ(*p.options.screenWidth, 270);
  EXPECT_EQ(*p.options.screenHeight, 480);
  // --screenshot may be repeated, unlike --headless, and the entries keep their order. The size is
  // asserted first because index 1 is read next.
  ASSERT_EQ(p.options.screenshots.size(), 2u);
  EXPECT_EQ(p.options.screenshots[1].frame, 20);
  EXPECT_EQ(p.options.screenshots[1].file, "b.png");
  EXPECT_EQ(*p.options.levels, 3);
  EXPECT_EQ(p.options.scene, "Sand_box-2");
  EXPECT_EQ(ParseOptions({}).options.scene, "Main");
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  };
  // Many cases sit on the edge of a rule: 0 where the value must be above 0, 12abc, which starts
  // as a number, and nan, for which a test such as "value <= 0" is false and so would not reject
  // it.
  const Case cases[] = {
      {{"--fast"}, "unknown option '--fast'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames expects a whole number > 0"},
      {{"--frames", "12abc"}, "got '12abc'"},
      {{"--seed", "-1"}, "--seed expects a whole number >= 0"},
      {{"--seconds", "nan"}, "--seconds expects a number > 0"},
      {{"--seconds", "-3"}, "--seconds expects a number > 0"},
      {{"--screen", "540"}, "--screen expects WIDTHxHEIGHT"},
      {{"--screen", "0x960"}, "--screen expects WIDTHxHEIGHT"},
      {{"--screenshot", "frame.png"}, "--screenshot expects FRAME:FILE"},
      {{"--screenshot", "-2:x.png"}, "--screenshot expects FRAME:FILE"},
      {{"--screenshot", "5:"}, "--screenshot expects FRAME:FILE"},
      {{"--levels", "2"}, "--levels needs --bot"},
      {{"--headless", "--safe-area-top", "-5"}, "--safe-area-top expects a whole number of pixels 0..4096"},
      {{"--headless", "--safe-area-top", "99999"}, "--safe-area-top expects a whole number of pixels 0..4096"},
      {{"--safe-area-top", "80"}, "--safe-area-top is for headless runs"},
      {{"--check-levels", "--bot"}, "--check-levels plays the worlds itself: it takes only --assets DIR"},
      {{"--check-levels", "--screenshot", "3:x.png"}, "--check-levels plays the worlds itself"},
      {{"--headless", "--headless"}, "--headless is given twice"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--scene", "../Templates/UI"}, "--scene expects a scene name"},
      {{"--scene", "/etc/passwd"}, "--scene expects a scene name"},
      {{"--scene", "Main.json"}, "--scene expects a scene name"},
      {{"--scene", ""}, "--scene expects a scene name"},
  };
  for (const Case& c : cases) {
    const auto p = ParseOptions(c.args);
    // The failure text prints args[0], so every case needs at least one argument.
    EXPECT_NE(p.error.find(c.fragment), std::string::npos) << "args[0]=" << c.args[0] << " error: " << p.error;
  }
}

}  // namespace
