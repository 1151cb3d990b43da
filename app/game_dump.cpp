/*
 * Writes a game snapshot into the exit dump as JSON, with the interface, crowd and crew parts
 * added only when the snapshot has them. The dump is an ordered_json, so its keys come out in the
 * order they are first assigned here.
 */
#include "app/game_dump.h"

namespace app {

void AddGameState(const game::GameSnapshot& game, nlohmann::ordered_json& dump) {
  if (!game.present) return;
  dump["status"] = game.status;
  dump["mode"] = game.mode;
  dump["record"] = {{"level", game.recordLevel}, {"coins", game.recordCoins}};
  dump["world"] = game.world;
  if (game.hasUi) {
    // With an interface but no visible screen the key is still written, as null. Both arms are
    // wrapped because the conditional needs one common type.
    dump["screen"] = game.screen.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(game.screen);
    dump["hud"] = {{"level", game.hudLevel}, {"coins", game.hudCoins}, {"progress", game.hudProgress}, {"power", game.hudPower}};
    nlohmann::ordered_json rects = nlohmann::ordered_json::object();
    for (const auto& [name, r] : game.hudRects) rects[name] = {r.x, r.y, r.width, r.height};
    dump["hud"]["rects"] = rects;
  }
  if (game.hasCrowd) {
    // Made as an array up front, so a formation without tiles is written as [] and not as null.
    nlohmann::ordered_json formation = nlohmann::ordered_json::array();
    for (const game::CrowdTileView& t : game.tiles) {
      formation.push_back({{"row", t.row}, {"col", t.col}, {"x", t.localPosition.x}, {"z", t.localPosition.z}});
    }
    dump["tiles"] = formation;
    dump["crowdMembers"] = game.crowdMembers;
    if (game.worldPosition) dump["worldPosition"] = {game.worldPosition->x, game.worldPosition->y, game.worldPosition->z};
    dump["tileCaptureCount"] = game.tileCaptureCount;
    if (game.leaderScale) dump["leaderScale"] = *game.leaderScale;
    dump["power"] = game.power;
  }
  if (game.crew) {
    dump["crew"] = *game.crew;
    dump["crewKilled"] = game.crewKilled;
  }
}

}  // namespace app
