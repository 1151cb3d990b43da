#pragma once
// The shipped scene "Main" over a world holding nothing but a shipped level's pirate ship, and a
// crowd whose members the test hands it: the fight and the finale without the run before them.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/crowd/human.h"
#include "game/crowd/jewel.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/opponents/ship.h"
#include "platform/physics/collider.h"
#include "support/crowd_scene.h"

namespace testsupport {

class FinaleWorld : public CrowdScene {
 public:
  /// The object "PirateShip" of a shipped level world ("World0": a boss only; "World2": a boss
  /// and a tower).
  static nlohmann::json ShippedShip(const std::string& world) {
    const std::filesystem::path file =
        std::filesystem::path(GRIDSWARMER_FIXTURES_DIR) / ".." / ".." / "assets" / "Levels" / (world + ".json");
    const nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
    for (const nlohmann::json& child : level["children"]) {
      if (child.value("name", "") == "PirateShip") return child;
    }
    ADD_FAILURE() << "no ship in " << world;
    return nlohmann::json::object();
  }

  /// How many crew members the shipped ship of `world` carries.
  static int CrewOf(const std::string& world) {
    int crew = 0;
    const nlohmann::json ship = ShippedShip(world);
    for (const nlohmann::json& child : ship["children"]) crew += child.value("template", "") == "Templates/Human";
    return crew;
  }

  /// A crowd of `members` (besides the leader) standing on the root tile, before the menu tap.
  explicit FinaleWorld(int members, const std::string& shipFrom = "World0")
      : CrowdScene(nlohmann::json::array({ShippedShip(shipFrom)})) {
    AddMembers(members);
  }

  /// Hands the crowd `count` more members, as if captured on the run; also after a reload.
  void AddMembers(int count) const {
    const int before = static_cast<int>(crowd().playerCharacters.size());
    for (int i = before; i < before + count; ++i) AddMember(i);
  }

  game::Ship& ship() const { return *game::GameManager::Ship(); }
  game::Human& leader() const { return *crowd().playerCharacter; }

  /// The crew members still alive, in the ship's order.
  std::vector<game::Human*> Crew() const {
    std::vector<game::Human*> out;
    for (const auto& member : ship().enemies) {
      if (member) out.push_back(member.Get());
    }
    return out;
  }
  /// The crowd members, in joining order.
  std::vector<game::Human*> Members() const {
    std::vector<game::Human*> out;
    for (const auto& member : crowd().playerCharacters) {
      if (member) out.push_back(member.Get());
    }
    return out;
  }

  /// Kills the crew one frame apart, each with the first crowd member standing, until either
  /// side has nobody left.
  void KillCrew() const {
    for (std::size_t left = Crew().size(); left > 0 && !Members().empty(); --left) {
      Touch(*Members()[0], *Crew()[0]);
      Frames(1);
    }
  }

  /// Starts the level, touches the flag and waits until the ship has docked and sent the crew
  /// and the crowd at each other.
  void Dock() {
    game::GameManager::StartGame();
    crowd().OnTouchFlag();
    ASSERT_TRUE(RunUntil([] { return game::GameManager::mode() == game::GameManager::Mode::ATTACK; }, 5))
        << "the ship never docked";
    // The crowd's attack follows on the next frame; a lone leader has nobody to send.
    RunUntil([this] { return leader().target.Get() != nullptr || !Events("level_end").empty(); }, 0.1);
  }

  /// Everyone stands still from now on, so only the contacts the test makes happen: the ship's
  /// re-pairing, which would set them going again, is switched off too.
  void Freeze() const {
    crowd().StopAllPlayers();
    ship().StopAllEnemies();
    ship().SetEnabled(false);
  }

  /// The kill contact, as the physics step reports it to the crowd member's side.
  static void Touch(game::Human& member, game::Human& other) {
    member.OnTriggerEnter(*other.gameObject().GetComponent<platform::Collider>());
  }

  /// Runs whole frames until `done` holds or `seconds` of game time have passed; says which.
  bool RunUntil(const std::function<bool()>& done, double seconds) const {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  /// Jewels out of the pool: thrown, landed or flying to the counter.
  std::vector<game::Jewel*> JewelsOut() const {
    std::vector<game::Jewel*> out;
    for (game::Jewel* jewel : engine->FindObjectsOfType<game::Jewel>()) {
      if (jewel->gameObject().activeInHierarchy()) out.push_back(jewel);
    }
    return out;
  }

 private:
  void AddMember(int index) const {
    platform::SceneObject* obj = gm().GetHuman();
    ASSERT_NE(obj, nullptr) << "the spare-humans pool ran out";
    obj->transform().SetParent(&crowd().tiles[0]->transform(), false);
    // A loose ring around the leader, on the root tile.
    const float angle = 0.7f * static_cast<float>(index);
    const float radius = 0.25f + 0.03f * static_cast<float>(index % 8);
    obj->transform().SetLocalPosition({radius * std::cos(angle), 0.2f, radius * std::sin(angle)});
    // Sized as a board tile sizes its bystanders.
    obj->transform().SetLocalScale(platform::Vec3(game::GameManager::NonPlayerSize()));
    obj->SetActive(true);
    game::Human& member = *obj->GetComponent<game::Human>();
    member.Init();
    member.ChangeToPlayer();
    crowd().OnCapture(member);
  }
};

}  // namespace testsupport
