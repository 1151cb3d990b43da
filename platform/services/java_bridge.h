#pragma once
/// The phone OS's Java bridge: classes, static and instance fields, method calls, object
/// creation and release. Desktop builds have no bridge; tests lend the engine a fake one.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>

#include "platform/core/engine.h"

namespace platform {

/// A Java object or class as the bridge names it; id 0 is Java's null.
struct JavaObject {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const JavaObject&, const JavaObject&) = default;
};

/// A bridge call that failed on the Java side: an exception thrown there, or a class, field or
/// method that does not exist.
class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What the bridge offers. Class names are dotted ("android.graphics.Rect"); signatures are the
/// Java VM's ("()I", "(Landroid/graphics/Rect;)V"). Every non-null object handed out is a
/// reference of the caller's that must be given back with `Release` (see JavaRef). Calls
/// throw JavaError.
class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  virtual JavaObject FindClass(std::string_view className) = 0;
  virtual JavaObject GetStaticObjectField(JavaObject cls, std::string_view field, std::string_view signature) = 0;
  virtual JavaObject GetObjectField(JavaObject obj, std::string_view field, std::string_view signature) = 0;
  virtual JavaObject CallObjectMethod(JavaObject obj, std::string_view method, std::string_view signature,
                                      std::span<const JavaObject> args = {}) = 0;
  virtual int CallIntMethod(JavaObject obj, std::string_view method, std::string_view signature,
                            std::span<const JavaObject> args = {}) = 0;
  virtual void CallVoidMethod(JavaObject obj, std::string_view method, std::string_view signature,
                              std::span<const JavaObject> args = {}) = 0;
  virtual JavaObject NewObject(std::string_view className, std::string_view constructorSignature,
                               std::span<const JavaObject> args = {}) = 0;
  /// Gives a reference back; never fails.
  virtual void Release(JavaObject obj) noexcept = 0;
};

/// Holds one reference and gives it back when it goes, on every way out of a scope, errors
/// included.
class JavaRef {
 public:
  JavaRef() = default;
  JavaRef(JavaBridge& bridge, JavaObject obj) : bridge_(&bridge), obj_(obj) {}
  JavaRef(JavaRef&& other) noexcept : bridge_(other.bridge_), obj_(other.obj_) { other.obj_ = {}; }
  JavaRef& operator=(JavaRef&& other) noexcept;
  JavaRef(const JavaRef&) = delete;
  JavaRef& operator=(const JavaRef&) = delete;
  ~JavaRef() { Reset(); }

  JavaObject get() const { return obj_; }
  explicit operator bool() const { return static_cast<bool>(obj_); }
  /// Releases the reference now.
  void Reset();

 private:
  JavaBridge* bridge_ = nullptr;
  JavaObject obj_;
};

/// The names the engine's own Java side gives its player.
struct JavaPlayer {
  /// The class whose static field "currentActivity" holds the running activity.
  static constexpr std::string_view kClass = "org.gridswarmer.platform.GamePlayerActivity";
  /// The activity's field holding the player object.
  static constexpr std::string_view kPlayerField = "mGamePlayer";
  static constexpr std::string_view kPlayerSignature = "Lorg/gridswarmer/platform/GamePlayer;";
};

/// The engine's bridge to the phone OS, if it has one.
class PhoneBridgeService final : public EngineSystem {
 public:
  explicit PhoneBridgeService(Engine&) {}
  /// Null: no Java side (desktop).
  JavaBridge* bridge() const { return bridge_.get(); }
  void SetBridge(std::unique_ptr<JavaBridge> bridge) { bridge_ = std::move(bridge); }

 private:
  std::unique_ptr<JavaBridge> bridge_;
};

/// Game-side access to the current engine's bridge.
struct PhoneBridge {
  /// Null where there is no Java side.
  static JavaBridge* Get();
};

}  // namespace platform
