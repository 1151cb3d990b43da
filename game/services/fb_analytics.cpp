/*
 * Keeps one analytics object alive across scene loads and passes the game's events to the social
 * SDK. `Awake` settles which instance stays and calls `Init`, which reports activation at once or
 * leaves it to the SDK's callback; the logging methods go straight to the SDK.
 */
#include "game/services/fb_analytics.h"

#include "platform/core/engine.h"
#include "platform/services/social_sdk.h"

namespace game {

using platform::Social;

void FBAnalytics::Awake() {
  if (instance_ && instance_.Get() != this) {
    platform::Log::Warning("FBAnalytics: an instance already exists; destroying the copy on '" + gameObject().name() + "'");
    platform::Destroy(gameObject());
    return;
  }
  platform::DontDestroyOnLoad(gameObject());
  instance_ = this;
  Init();
}

void FBAnalytics::OnDestroy() {
  // A destroyed copy also gets here, and must not clear the reference to the instance that stays.
  if (instance_.Get() == this) instance_ = nullptr;
}

void FBAnalytics::Init() {
  if (Social::IsInitialized()) {
    Social::ActivateApp();
    return;
  }
  // The SDK may answer after this component is gone (an engine shutting down, a test).
  Social::Init(
      [self = platform::Ref<FBAnalytics>(this)] {
        if (self) self->InitCallback();
      },
      &FBAnalytics::OnHideGame);
}

void FBAnalytics::InitCallback() {
  if (Social::IsInitialized()) {
    Social::ActivateApp();
  } else {
    platform::Log::Info("FBAnalytics: initialising the social SDK failed");
  }
}

void FBAnalytics::OnHideGame(bool) {}

void FBAnalytics::LogAchievedLevelEvent(const std::string& level) {
  Social::LogAppEvent("fb_mobile_level_achieved", std::nullopt, {{"fb_level", level}});
}

void FBAnalytics::Log(const std::string& message) { Social::LogAppEvent("REWARD_VIDEO", std::nullopt, {{"REWARD", message}}); }

void FBAnalytics::LogParameter(const std::string& param, const std::string& value) {
  // The parameter key is the same for every event; only the event name and value vary.
  Social::LogAppEvent(param, std::nullopt, {{"letter_mmddyy", value}});
}

}  // namespace game
