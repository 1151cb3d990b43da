// Colliders and bodies as the level files set them: loaded fields shape the physics.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

using namespace platform;

namespace {

// An assets folder of its own, removed afterwards.
class AssetFolder {
 public:
  AssetFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "physics_assets_XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "Templates");
  }
  ~AssetFolder() { std::filesystem::remove_all(root_); }
  void Write(const std::string& path, const std::string& json) const { std::ofstream(root_ / (path + ".json")) << json; }
  std::string root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

class Counter final : public ComponentOf<Counter> {
 public:
  int heard = 0;
  void OnTriggerEnter(Collider&) override { ++heard; }
};

TEST(PhysicsAssets, LoadedShapesAndBodiesBehaveAsWritten) {
  AssetFolder assets;
  // A wide, flat tile volume sunk below its object, and a character whose capsule stands on it.
  assets.Write("Templates/Tile", R"({ "name": "Tile", "tag": "Tile",
      "components": [ { "type": "BoxCollider", "size": [3, 0.5, 3], "center": [0, -0.2, 0], "isTrigger": true } ] })");
  assets.Write("Templates/Human", R"({ "name": "Human",
      "components": [ { "type": "CapsuleCollider", "radius": 0.2, "height": 1, "center": [0, 0.5, 0], "direction": "Y", "isTrigger": true },
                      { "type": "RigidBody", "isKinematic": true } ] })");
  assets.Write("Templates/Jewel", R"({ "name": "Jewel",
      "components": [ { "type": "SphereCollider", "radius": 0.1 }, { "type": "RigidBody", "mass": 2, "drag": 0 } ] })");
  Engine engine{EngineSettings{assets.root(), "", 0}};
  engine.components().Register<Counter>("Counter");

  SceneObject& tile = Instantiate(Resources::Load("Templates/Tile"));
  tile.AddComponent<Counter>();
  SceneObject& human = Instantiate(Resources::Load("Templates/Human"));
  human.transform().SetPosition(Vec3(1.3f, 0, 0));  // over the 3-wide tile only by its loaded size
  engine.Tick(1.0 / 60.0);
  EXPECT_EQ(tile.GetComponent<Counter>()->heard, 1);

  // The capsule stands on its object's origin, the tile volume hangs below the tile's.
  auto only = [](Vec3 at) {
    const std::vector<Collider*> found = Physics::OverlapBox(at, Vec3(0.01f));
    return found.size() == 1 ? found[0]->gameObject().name() : std::string("(") + std::to_string(found.size()) + ")";
  };
  EXPECT_EQ(only(Vec3(1.3f, -0.3f, 0)), "Tile");
  EXPECT_EQ(only(Vec3(1.3f, 0.9f, 0)), "Human");

  SceneObject& jewel = Instantiate(Resources::Load("Templates/Jewel"));
  jewel.transform().SetPosition(Vec3(0, 10, 0));
  jewel.GetComponent<RigidBody>()->AddForce(Vec3(0, 4, 0), ForceMode::Impulse);  // 2 kg: 2 m/s up
  engine.Tick(1.0 / 60.0);
  EXPECT_NEAR(jewel.GetComponent<RigidBody>()->velocity().y, 2 - 9.81f / 60, 1e-3f);
}

}  // namespace
