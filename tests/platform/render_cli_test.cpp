// The program's drawing runs end to end: --screenshot headless through the offscreen driver,
// the window loop (driven through the same driver), and the one-line failures.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/png_file.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int code;
  std::string err;
};

class DrawingRun : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("gridswarmer-render-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  DrawingRun() { fs::create_directories(dir); }
  ~DrawingRun() override { fs::remove_all(dir); }

  // `env` goes before the program: variables for this run only.
  Outcome Start(const std::string& env, const std::string& args) const {
    const fs::path err = dir / "stderr.txt";
    const std::string cmd = env + " " + GRIDSWARMER_APP_PATH + " --data-dir " + (dir / "data").string() + " " + args + " > " +
                            (dir / "stdout.txt").string() + " 2> " + err.string();
    const int status = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
  }
  static int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
};

TEST_F(DrawingRun, HeadlessScreenshotsAreWrittenAtTheScreenSize) {
  const fs::path first = dir / "first.png", later = dir / "shots" / "later.png";
  // Even where a display exists, the program picks the offscreen driver itself.
  const Outcome run = Start("SDL_VIDEODRIVER=x11 DISPLAY=:99",
                            "--headless --screen 270x480 --screenshot 0:" + first.string() + " --screenshot 3:" + later.string());
  ASSERT_EQ(run.code, 0) << run.err;
  for (const fs::path& file : {first, later}) {
    platform::UiTexture png;
    ASSERT_EQ(platform::ReadPngFile(file.string(), png), "") << file;
    EXPECT_EQ(png.width, 270);
    EXPECT_EQ(png.height, 480);
  }
  std::ifstream out(dir / "stdout.txt");
  std::stringstream text;
  text << out.rdbuf();
  EXPECT_NE(text.str().find("4 frames"), std::string::npos) << "stops after the last shot: " << text.str();
}

TEST_F(DrawingRun, WindowLoopPlaysUntilItsFramesRunOut) {
  // SDL's offscreen driver stands in for a display, so the window loop itself runs here.
  const fs::path shot = dir / "window.png", dump = dir / "dump.json";
  const Outcome run =
      Start("SDL_VIDEODRIVER=offscreen", "--frames 6 --screenshot 5:" + shot.string() + " --dump " + dump.string());
  ASSERT_EQ(run.code, 0) << run.err;
  std::ifstream in(dump);
  EXPECT_EQ(nlohmann::json::parse(in)["frame"], 5);
  platform::UiTexture png;
  ASSERT_EQ(platform::ReadPngFile(shot.string(), png), "");
  EXPECT_EQ(png.width, 540) << "the window's default size";
  EXPECT_EQ(png.height, 960);
}

TEST_F(DrawingRun, FailuresSayWhatInOneLine) {
  struct Case {
    std::string env, args;
    int code;
    const char* fragment;
  };
  const Case cases[] = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY", "--frames 3", 2, "cannot open the game window"},
      // A display that is not there must not end in a run nobody can see.
      {"env -u WAYLAND_DISPLAY DISPLAY=:97 XDG_RUNTIME_DIR=" + dir.string(), "--frames 3", 2, "no display could be opened"},
      // No GL driver for EGL to find: what a machine without Mesa looks like.
      {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json", "--headless --screenshot 0:" + (dir / "x.png").string(), 2,
       "cannot create an OpenGL ES 3.0 context"},
      {"", "--headless --frames 2 --screenshot 5:" + (dir / "late.png").string(), 1, "ended at frame 1"},
      {"", "--headless --screenshot 1:/proc/nowhere/x.png", 1, "/proc/nowhere/x.png"},
  };
  for (const Case& c : cases) {
    const Outcome run = Start(c.env, c.args);
    EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.err;
    EXPECT_NE(run.err.find(c.fragment), std::string::npos) << c.args << "\nstderr: " << run.err;
    EXPECT_EQ(Lines(run.err), 1) << run.err;
  }
}

}  // namespace
