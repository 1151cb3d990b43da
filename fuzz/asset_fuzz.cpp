// The asset loader: any text as a template (or a small level world) loads or is an AssetError,
// and what loads can be copied into the scene and run for a few frames.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/game.h"
#include "platform/core/engine.h"
#include "platform/core/resources.h"

namespace {

namespace fs = std::filesystem;

// The shipped templates beside the one under test, so a fuzzed world can place real ones.
const fs::path& Root() {
  static const fs::path root = [] {
    const fs::path dir = fs::temp_directory_path() / ("gridswarmer-asset-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Fuzz");
    fs::create_directory_symlink(fs::path(GRIDSWARMER_ASSETS_DIR) / "Templates", dir / "Templates");
    fs::create_directory_symlink(fs::path(GRIDSWARMER_ASSETS_DIR) / "fonts", dir / "fonts");
    fs::create_directory_symlink(fs::path(GRIDSWARMER_ASSETS_DIR) / "Sprites", dir / "Sprites");
    return dir;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(Root() / "Fuzz" / "Input.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  platform::Engine engine{platform::EngineSettings{Root().string(), "", 1}};
  game::Install(engine);
  try {
    platform::SceneObject& copy = engine.Instantiate(engine.resources().LoadTemplate("Fuzz/Input"));
    copy.SetActive(true);
    for (int frame = 0; frame < 3; ++frame) engine.Tick(1.0 / 60);
  } catch (const platform::AssetError&) {
  }
  return 0;
}
