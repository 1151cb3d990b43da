#pragma once
/// Object templates and scenes loaded from the JSON files under `assets/`.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clone.h"
#include "platform/core/fields.h"

namespace platform {

class Engine;
class SceneObject;

/// A broken asset: the message names the file, the object path and the field.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A relative path that stays inside the assets folder ("Templates/Crate", not "../x" or "/x").
bool IsSafeAssetPath(std::string_view path);

class Resources {
 public:
  Resources(Engine& engine, std::string root);
  ~Resources();

  const std::string& root() const { return root_; }
  void SetRoot(std::string root);

  /// The template at `path` (e.g. "Templates/Crate" for assets/Templates/Crate.json), loaded
  /// on first use and kept. Throws AssetError when missing or broken.
  Template LoadTemplate(std::string_view path);
  /// Whether a template file exists at `path` (a safe path to a regular file), without loading it.
  /// Asked of the disk once per path: assets stay as they are while the game runs, as the kept
  /// templates already take them to.
  bool Exists(std::string_view path) const;
  /// The top-level objects of the scene file "Scenes/<name>", as templates.
  const std::vector<SceneObject*>& LoadSceneObjects(std::string_view name);

  /// `LoadTemplate` on the current engine.
  static Template Load(std::string_view path);

 private:
  friend class AssetLoader;
  struct Asset {
    ObjectList objects;  // every object of the file
    std::vector<SceneObject*> roots;
    std::size_t copyEntries = 0;  // a template's, for its copies
  };
  const Asset& Get(const std::string& path, bool scene);

  Engine& engine_;
  std::string root_;
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> cache_;
  mutable std::map<std::string, bool, std::less<>> exists_;  // Exists' answers
  std::vector<std::string> loading_;                         // files being loaded, to catch templates that include themselves
};

}  // namespace platform
