/*
 * Turns the argument list into an Options value or a single error message. One pass over the
 * arguments checks each name against the known flags and valued options, then parses and
 * range-checks its value on the spot. Rules that involve several options wait until the pass is
 * over, so the order on the command line doesn't matter to them. The first problem found ends the
 * parse, and the options stored up to then travel along with the error.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

namespace app {

namespace {

// True only if the whole text is one number that fits T: blanks, a leading '+' and overflow all
// fail. On "12x" the result is false although `out` already holds 12, so callers parse into a
// local and store it only on success.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits at the first lower-case 'x'. "800x600" gives 800 and 600, while "800x600x2" fails because
// "600x2" is not a number. Both limits are inclusive.
bool ParseScreen(std::string_view text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 16 && h >= 16 && w <= 16384 &&
         h <= 16384;
}

// A scene is named, not pathed: letters, digits, '_' and '-' only, so the name can never leave
// the Scenes folder.
bool IsSceneName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char ch : name) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// A new option needs a line here, its name in one of the two sets in ParseOptions, and a branch
// that stores it.
const char* UsageText() {
  return "usage: gridswarmer [options]\n"
         "  (no options)          play in a window (portrait, 540x960, resizable)\n"
         "  --headless            no window; fixed 1/60 s frames as fast as the CPU allows\n"
         "  --data-dir DIR        folder for the save file and the analytics log\n"
         "  --seed N              seed of the shared random generator\n"
         "  --frames N            stop after N frames\n"
         "  --seconds S           stop after S seconds of game time (time paused included)\n"
         "  --input FILE          scripted pointer: JSON lines {\"frame\":N,\"pointer\":\"down|move|up\",\"x\":PX,\"y\":PY}\n"
         "  --bot                 the built-in player plays\n"
         "  --levels N            with --bot: stop after N levels have ended\n"
         "  --trace FILE          JSON lines of what happens\n"
         "  --dump FILE           JSON snapshot of the game at exit\n"
         "  --screenshot F:FILE   render frame F to a PNG (repeatable)\n"
         "  --screen WxH          screen size in pixels (default 1080x1920 headless, 540x960 windowed)\n"
         "  --safe-area-top PX    headless: pixels at the top hidden by a notch (default 0)\n"
         "  --assets DIR          read the game's assets from DIR\n"
         "  --scene NAME          start in the scene assets/Scenes/NAME.json (default Main)\n"
         "  --verbose             print the log's information lines too\n"
         "  --overlay             show the developer overlay (F1 shows and hides it)\n"
         "  --check-levels        load, check and play every level world (with --assets DIR: those)\n"
         "  --help                this text\n";
}

// --help is stored like the other flags and doesn't stop the parse, so a bad argument after it is
// still an error.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  Options& o = result.options;
  std::set<std::string> seen;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    static const std::set<std::string> kFlags{"--headless", "--bot", "--verbose", "--overlay", "--check-levels", "--help", "-h"};
    static const std::set<std::string> kValued{"--data-dir", "--seed",  "--frames",       "--seconds",    "--input",
                                               "--levels",   "--trace", "--dump",         "--screenshot", "--screen",
                                               "--assets",   "--scene", "--safe-area-top"};
    const bool flag = kFlags.count(arg) > 0;
    // Names must match exactly and values are separate arguments, so "--seed=5" is unknown, as is
    // any stray word.
    if (!flag && !kValued.count(arg)) return fail("unknown option '" + arg + "' (see --help)");
    // The short circuit keeps --screenshot out of `seen`, which the --check-levels rule below has
    // to allow for. "--help" and "-h" are different strings and may appear together.
    if (arg != "--screenshot" && !seen.insert(arg).second) return fail(arg + " is given twice");
    if (flag) {
      if (arg == "--headless") o.headless = true;
      if (arg == "--bot") o.bot = true;
      if (arg == "--verbose") o.verbose = true;
      if (arg == "--overlay") o.overlay = true;
      if (arg == "--check-levels") o.checkLevels = true;
      if (arg == "--help" || arg == "-h") o.help = true;
      continue;
    }
    if (i + 1 >= args.size()) return fail(arg + " needs a value");
    // The next argument is taken whatever it looks like: "--trace --bot" names a trace file
    // "--bot". Advancing `i` keeps the loop from reading the value as an option.
    const std::string& value = args[++i];

    if (arg == "--data-dir") {
      // An empty `dataDir` in Options means the default folder, so an explicitly empty one is
      // refused instead of silently choosing that.
      if (value.empty()) return fail("--data-dir needs a folder");
      o.dataDir = value;
    } else if (arg == "--seed") {
      std::uint64_t seed;
      // from_chars accepts no minus sign for an unsigned type, so "-1" fails here rather than
      // wrapping to a huge seed.
      if (!ParseNumber(value, seed)) return fail("--seed expects a whole number >= 0, got '" + value + "'");
      o.seed = seed;
    } else if (arg == "--frames") {
      long frames;
      if (!ParseNumber(value, frames) || frames <= 0) return fail("--frames expects a whole number > 0, got '" + value + "'");
      o.frames = frames;
    } else if (arg == "--seconds") {
      double seconds;
      // from_chars reads "inf" and "nan" as valid doubles. NaN would pass the `<= 0` test, hence
      // the separate finiteness check.
      if (!ParseNumber(value, seconds) || !std::isfinite(seconds) || seconds <= 0) {
        return fail("--seconds expects a number > 0, got '" + value + "'");
      }
      o.seconds = seconds;
    } else if (arg == "--input") {
      o.inputFile = value;
    } else if (arg == "--levels") {
      int levels;
      if (!ParseNumber(value, levels) || levels <= 0) return fail("--levels expects a whole number > 0, got '" + value + "'");
      o.levels = levels;
    } else if (arg == "--trace") {
      o.traceFile = value;
    } else if (arg == "--dump") {
      o.dumpFile = value;
    } else if (arg == "--screenshot") {
      // Only the first colon separates, so the file name may contain more: "120:a:b.png" is frame
      // 120 and file "a:b.png". "120:" fails for lack of a name; frame 0 is allowed.
      const auto colon = value.find(':');
      ScreenshotRequest shot;
      if (colon == std::string::npos || !ParseNumber(std::string_view(value).substr(0, colon), shot.frame) || shot.frame < 0 ||
          colon + 1 >= value.size()) {
        return fail("--screenshot expects FRAME:FILE, got '" + value + "'");
      }
      shot.file = value.substr(colon + 1);
      o.screenshots.push_back(shot);
    } else if (arg == "--screen") {
      int w, h;
      if (!ParseScreen(value, w, h)) return fail("--screen expects WIDTHxHEIGHT (16..16384 each), got '" + value + "'");
      o.screenWidth = w;
      o.screenHeight = h;
    } else if (arg == "--safe-area-top") {
      int top = 0;
      if (!ParseNumber(value, top) || top < 0 || top > 4096) {
        return fail("--safe-area-top expects a whole number of pixels 0..4096, got '" + value + "'");
      }
      o.safeAreaTop = top;
    } else if (arg == "--assets") {
      o.assetsDir = value;
    } else if (arg == "--scene") {
      if (!IsSceneName(value)) return fail("--scene expects a scene name (letters, digits, '_' or '-'), got '" + value + "'");
      o.scene = value;
    }
  }
  // These checks need the full set of options: "--levels 3 --bot" is as good as the reverse order.
  if (o.levels && !o.bot) return fail("--levels needs --bot");
  if (o.safeAreaTop && !o.headless) return fail("--safe-area-top is for headless runs: a window takes the platform's own");
  // `seen` holds "--check-levels" itself, plus "--assets" if given. With "--check-levels --assets
  // D --seed 5" it has 3 entries against the 2 allowed, so the run is refused. Screenshots are
  // tested apart because they never enter `seen`.
  if (o.checkLevels && (seen.size() > 1 + seen.count("--assets") || !o.screenshots.empty())) {
    return fail("--check-levels plays the worlds itself: it takes only --assets DIR");
  }
  if (o.bot && !o.inputFile.empty()) return fail("--bot and --input both drive the pointer: use one");
  return result;
}

}  // namespace app
