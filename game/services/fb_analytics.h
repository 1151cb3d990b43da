#pragma once
/// The social network's app events: initialises its SDK once per run, reports the app's
/// activation and sends the game's three app events.

#include <string>

#include "platform/core/component.h"

namespace game {

/// Lives on an object of its own in the level scene. The first one made keeps itself across
/// scene loads; the copies that later loads bring are destroyed on arrival, so the SDK is
/// initialised and the activation reported once per run.
class FBAnalytics final : public platform::ComponentOf<FBAnalytics> {
 public:
  /// The one live instance, or null before the first has been made.
  static FBAnalytics* Instance() { return instance_.Get(); }

  /// The singleton check, then `Init`.
  void Awake() override;
  void OnDestroy() override;

  /// Reports the activation when the SDK is ready, otherwise asks it to initialise.
  void Init();
  /// The SDK's answer to `Init`: activation, or one log line when it failed. No retry.
  void InitCallback();

  /// "fb_mobile_level_achieved" with "fb_level" = `level`.
  void LogAchievedLevelEvent(const std::string& level);
  /// "REWARD_VIDEO" with "REWARD" = `message`.
  void Log(const std::string& message);
  /// The event named `param`, with "letter_mmddyy" = `value`.
  void LogParameter(const std::string& param, const std::string& value);

 private:
  static void OnHideGame(bool gameShown);

  static inline platform::Ref<FBAnalytics> instance_;
};

}  // namespace game
