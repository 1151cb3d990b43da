// The program end to end: exit codes, the trace and the dump of a headless run.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Each test starts the real executable through a shell in a temporary folder of its own, then
// judges it by what it leaves behind: the exit code, stderr, stdout.txt and the files it was told
// to write. RunApp builds the command line and returns an AppRun, while the HeadlessRun fixture
// creates the folder and removes it afterwards. The tests expect 0 for a finished run, 2 for bad
// input and 1 for an output that cannot be written. Every RunApp call overwrites stdout.txt and
// stderr.txt, so a test must read them before its next run.
struct AppRun {
  int code;
  std::string err;
};

// Runs the real program, as a player or a tool would, and collects its exit code and stderr.
AppRun RunApp(const std::string& args, const fs::path& dir) {
  const fs::path err = dir / "stderr.txt";
  const std::string cmd =
      std::string(GRIDSWARMER_APP_PATH) + " " + args + " > " + (dir / "stdout.txt").string() + " 2> " + err.string();
  const int status = std::system(cmd.c_str());
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  // std::system returns a wait status, not an exit code, so the macros have to unpack it. Anything
  // but a normal exit becomes -1, a value no test expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

struct HeadlessRun : ::testing::Test {
  // The process id keeps test processes running side by side apart, and the test name separates
  // tests within one process, so none deletes another's files.
  fs::path dir = fs::temp_directory_path() / ("gridswarmer-app-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  HeadlessRun() { fs::create_directories(dir); }
  ~HeadlessRun() override { fs::remove_all(dir); }
};

TEST_F(HeadlessRun, SixHundredFramesOfMainExitCleanlyWithTraceAndDump) {
  const fs::path trace = dir / "trace.jsonl", dump = dir / "dump.json";
  const AppRun run = RunApp("--headless --frames 600 --seed 5 --data-dir " + (dir / "data").string() + " --trace " +
                                trace.string() + " --dump " + dump.string(),
                            dir);
  ASSERT_EQ(run.code, 0) << run.err;
  std::ifstream traceIn(trace);
  std::string first;
  std::getline(traceIn, first);
  const auto line = nlohmann::json::parse(first);
  EXPECT_EQ(line["event"], "run");
  EXPECT_EQ(line["seed"], 5);
  std::ifstream dumpIn(dump);
  const auto d = nlohmann::json::parse(dumpIn);
  // Frames count from 0, so the last of 600 is 599, while the clock has advanced 600 steps of 1/60
  // s, which makes 10 s.
  EXPECT_EQ(d["frame"], 599);
  EXPECT_EQ(d["scene"], "Main");
  EXPECT_NEAR(d["time"].get<double>(), 10.0, 1e-6);
}

// The bot demo ends with one line per level, numbered as the HUD numbers them, and its coin
// total is what the save holds.
TEST_F(HeadlessRun, TheBotDemoEndsWithALinePerLevel) {
  const AppRun run = RunApp("--headless --bot --levels 2 --seed 1 --frames 20000 --data-dir " + (dir / "data").string(), dir);
  ASSERT_EQ(run.code, 0) << run.err;
  std::ifstream out(dir / "stdout.txt");
  std::vector<int> numbers;
  int total = -1;
  for (std::string line; std::getline(out, line);) {
    // rfind from position 0 can match only at the very start, so this is a prefix test that passes
    // over other output.
    if (line.rfind("level ", 0) != 0) continue;
    int number = 0, gained = 0, inAll = 0;
    // %7s stores up to seven characters and a terminating zero, which just fits these eight bytes.
    // Change both together.
    char outcome[8] = {};
    double seconds = 0;
    // sscanf returns how many fields it stored. "level 1: won in 12.5 s, 30 coins (30 in all)"
    // stores 1, won, 12.5, 30 and 30, hence 5.
    ASSERT_EQ(
        std::sscanf(line.c_str(), "level %d: %7s in %lf s, %d coins (%d in all)", &number, outcome, &seconds, &gained, &inAll), 5)
        << line;
    EXPECT_TRUE(std::string(outcome) == "won" || std::string(outcome) == "failed") << line;
    EXPECT_GT(seconds, 1.0) << line;
    numbers.push_back(number);
    // Each line overwrites the last, so the final level's running total remains to be compared
    // with the save. With no level line it stays -1.
    total = inAll;
  }
  EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
  std::ifstream saved(dir / "data" / "gridswarmer.dat");
  const auto record = nlohmann::json::parse(saved);
  EXPECT_EQ(record["coins"].get<int>(), total);
}

TEST_F(HeadlessRun, BadInputGivesOneLineAndExitCodeTwo) {
  std::ofstream(dir / "bad-input.jsonl")
      << "{\"frame\":0,\"pointer\":\"down\",\"x\":1,\"y\":2}\n{\"frame\":1,\"pointer\":\"tap\"}\n";
  struct Case {
    std::string args;
    const char* fragment;
  };
  const Case cases[] = {
      {"--headless --frames nope", "--frames expects"},
      {"--headless --assets " GRIDSWARMER_FIXTURES_DIR "/broken-scene", "unknown component type 'Wobbler'"},
      {"--headless --assets " + (dir / "nothing").string(), "Scenes/Main.json: missing"},
      {"--headless --input " + (dir / "absent.jsonl").string(), "absent.jsonl"},
      {"--headless --input " + (dir / "bad-input.jsonl").string(), "line 2"},
      {"--headless --bot --input " + (dir / "bad-input.jsonl").string(), "use one"},
      {"--headless --scene Nowhere", "Scenes/Nowhere.json: missing"},
  };
  for (const Case& c : cases) {
    const AppRun run = RunApp(c.args, dir);
    EXPECT_EQ(run.code, 2) << c.args;
    EXPECT_NE(run.err.find(c.fragment), std::string::npos) << c.args << "\nstderr: " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// An output or a data folder that cannot be written is a failure of the run, not bad input, and
// never a silent success; nor does a FIFO nobody reads hang the run.
TEST_F(HeadlessRun, OutputsThatCannotBeWrittenExitOneSayingWhich) {
  // Opening a FIFO for writing normally blocks until a reader opens it, and none does here. A
  // program that waited would keep std::system, and so the test, from returning.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::ofstream(dir / "plain") << "a file, not a folder";
  const std::string data = " --data-dir " + (dir / "data").string();
  struct Case {
    std::string args;
    const char* fragment;
  };
  const Case cases[] = {
      {"--headless --frames 5 --trace " + (dir / "no/such/dir/t.jsonl").string() + data, "cannot write the trace file"},
      {"--headless --frames 5 --trace /dev/full" + data, "writing the trace file '/dev/full' failed"},
      {"--headless --frames 5 --trace " + (dir / "fifo").string() + data, "a FIFO nobody reads"},
      {"--headless --frames 5 --dump /dev/full" + data, "cannot write the dump"},
      {"--headless --frames 5 --dump " + (dir / "fifo").string() + data, "cannot write the dump"},
      {"--headless --frames 5 --data-dir " + (dir / "plain").string(), "cannot keep progress in the data folder"},
      {"--headless --frames 5 --data-dir " + (dir / "plain" / "below").string(), "cannot keep progress in the data folder"},
  };
  for (const Case& c : cases) {
    const AppRun run = RunApp(c.args, dir);
    EXPECT_EQ(run.code, 1) << c.args;
    EXPECT_NE(run.err.find(c.fragment), std::string::npos) << c.args << "\nstderr: " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // A program that wrote a temporary file and renamed it over the target would leave a plain file
  // here.
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A device or a link named as an output is written through, never replaced by a file.
TEST_F(HeadlessRun, AnOutputThatIsALinkOrADeviceStaysOne) {
  fs::create_symlink("/dev/null", dir / "null-link");
  const AppRun run = RunApp("--headless --frames 5 --data-dir " + (dir / "data").string() + " --dump " +
                                (dir / "null-link").string() + " --trace /dev/null",
                            dir);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir / "null-link"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
