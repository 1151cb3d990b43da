/*
 * Words the warnings about rejected settings and writes them to the engine's log. The caller tests
 * the value and passes the verdict as `valid`; Accept hands it back, while Repair also overwrites
 * the value.
 */
#include "platform/render/render_checks.h"

#include <sstream>

#include "platform/core/engine.h"

namespace platform::render_checks {

namespace {

// Stream formatting keeps six significant digits and drops trailing zeros: 0.1f reads 0.1, not
// 0.100000.
std::string Number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

void Warn(const Component& component, const char* type, const std::string& text) {
  const SceneObject& obj = component.gameObject();
  obj.engine().log().Write(LogLevel::Warning, std::string(type) + " on '" + obj.name() + "': " + text);
}

bool Accept(const Component& component, const char* type, const char* setting, float value, float current, bool valid,
            const char* rule) {
  if (!valid)
    Warn(component, type, std::string(setting) + " must be " + rule + ", got " + Number(value) + "; it stays " + Number(current));
  return valid;
}

void Repair(const Component& component, const char* type, const char* setting, float& value, float fallback, bool valid,
            const char* rule) {
  if (valid) return;
  // Warns before the assignment, since the text quotes the rejected value.
  Warn(component, type, std::string(setting) + " must be " + rule + ", got " + Number(value) + "; using " + Number(fallback));
  value = fallback;
}

}  // namespace platform::render_checks
