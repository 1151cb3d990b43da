#pragma once
/// A linked GLES 3.0 shader program and the lookups the device makes on it.

#include <string>

#include <GLES3/gl3.h>

namespace platform {

/// Owns one program object; the GL context must be current for its whole life.
class GlProgram {
 public:
  /// Nothing built yet.
  GlProgram() = default;
  /// Deletes the program; the context must still be current.
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links the two stages; false with the driver's log in `why` on failure.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* why);
  /// Makes it the current program.
  void Use() const { glUseProgram(id_); }
  /// Location of a uniform (-1 when the driver optimised it away, which GL then ignores).
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace platform
