#pragma once
/// How the render components refuse values out of range: a warning naming the object, then
/// setters keep the old value and values read from a file fall back to the default.

#include <string>

#include "platform/core/component.h"

namespace platform::render_checks {

/// Writes "<type> on '<object>': <text>" to the engine's log as a warning.
void Warn(const Component& component, const char* type, const std::string& text);

/// True when `valid`; otherwise warns that `setting` must be `rule` and stays as it was.
bool Accept(const Component& component, const char* type, const char* setting, float value, float current, bool valid,
            const char* rule);

/// Leaves `value` when `valid`; otherwise warns and replaces it with `fallback`.
void Repair(const Component& component, const char* type, const char* setting, float& value, float fallback, bool valid,
            const char* rule);

}  // namespace platform::render_checks
