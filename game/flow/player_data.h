#pragma once
/// The player's progress record, kept between launches in the save file.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace game {

/// Of its fields the game reads and changes `level` and `coins`; the others belong to the file
/// format and are carried through every load and save unchanged.
class PlayerData {
 public:
  /// The highest level kept: one more would overflow the level shown, which is one higher.
  static constexpr int kMaxLevel = std::numeric_limits<int>::max() - 1;

  int level = 0;  ///< completed levels, also the zero-based number of the level to play
  float coins = 0;
  bool tutorial = true;
  int powerLevel = 0;
  int healthLevel = 0;
  int offlineLevel = 0;
  float giftUnlockedPercent = 0;
  bool gdprConfirmed = false;
  bool analyticsOn = true;
  bool advertisingOn = true;
  bool consentApplied = false;
  bool removeAds = false;
  bool playerConsent = true;
  int watchInter = 0;
  int watchReward = 0;
  int clickInter = 0;
  int clickReward = 0;
  int charactertId = 0;
  int colorIndex = 0;
  int weaponId = -1;
  std::vector<int> unlockedWeapons;
  std::vector<int> unlockedCharacters;

  int Level() const { return level; }
  void Level(int v) { level = v; }
  float Coins() const { return coins; }
  void Coins(float v) { coins = v; }
  bool Tutorial() const { return tutorial; }
  void Tutorial(bool v) { tutorial = v; }
  int PowerLevel() const { return powerLevel; }
  void PowerLevel(int v) { powerLevel = v; }
  int HealthLevel() const { return healthLevel; }
  void HealthLevel(int v) { healthLevel = v; }
  int OfflineLevel() const { return offlineLevel; }
  void OfflineLevel(int v) { offlineLevel = v; }
  float GiftUnlockedPercent() const { return giftUnlockedPercent; }
  void GiftUnlockedPercent(float v) { giftUnlockedPercent = v; }
  bool GDPRConfirmed() const { return gdprConfirmed; }
  void GDPRConfirmed(bool v) { gdprConfirmed = v; }
  bool AnalyticsOn() const { return analyticsOn; }
  void AnalyticsOn(bool v) { analyticsOn = v; }
  bool AdvertisingOn() const { return advertisingOn; }
  void AdvertisingOn(bool v) { advertisingOn = v; }
  bool ConsentApplied() const { return consentApplied; }
  void ConsentApplied(bool v) { consentApplied = v; }
  bool RemoveAds() const { return removeAds; }
  void RemoveAds(bool v) { removeAds = v; }
  bool PlayerConsent() const { return playerConsent; }
  void PlayerConsent(bool v) { playerConsent = v; }
  int WatchInter() const { return watchInter; }
  void WatchInter(int v) { watchInter = v; }
  int WatchReward() const { return watchReward; }
  void WatchReward(int v) { watchReward = v; }
  int ClickInter() const { return clickInter; }
  void ClickInter(int v) { clickInter = v; }
  int ClickReward() const { return clickReward; }
  void ClickReward(int v) { clickReward = v; }
  int CharactertId() const { return charactertId; }
  void CharactertId(int v) { charactertId = v; }
  int ColorIndex() const { return colorIndex; }
  void ColorIndex(int v) { colorIndex = v; }
  int WeaponId() const { return weaponId; }
  void WeaponId(int v) { weaponId = v; }
  std::vector<int>& UnlockedWeapons() { return unlockedWeapons; }
  void UnlockedWeapons(std::vector<int> v) { unlockedWeapons = std::move(v); }
  std::vector<int>& UnlockedCharacters() { return unlockedCharacters; }
  void UnlockedCharacters(std::vector<int> v) { unlockedCharacters = std::move(v); }

  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

/// The record as the save file holds it: one line of JSON, keys in field order, no spaces,
/// no trailing line break; floats in the shortest decimal form that reads back to the same value.
std::string ToSaveText(const PlayerData& data);

/// What reading a save file gave.
struct LoadedPlayerData {
  PlayerData data;
  bool readable = true;               ///< false: not JSON, or not an object; `data` is fresh
  std::vector<std::string> warnings;  ///< one line per key that kept its fresh value
  bool keepsEverything = true;        ///< false: saving `data` would lose something the text holds
};

/// Reads a save file's text. Missing keys take the fresh value, unknown keys are ignored, and
/// a value of the wrong type takes the fresh value with a warning: what can be read is kept.
LoadedPlayerData FromSaveText(const std::string& text);

}  // namespace game
