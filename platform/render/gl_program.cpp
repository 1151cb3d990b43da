/*
 * Compiles a vertex and a fragment shader and links them into the one program the object owns.
 * Build stops at the first stage that fails and passes the driver's log back under the program's
 * name. A failed link clears id_, so the destructor deletes only a program that linked.
 */
#include "platform/render/gl_program.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // At least one char, since the length is 0 when there is no log; the '\0' then reads as an empty
  // string.
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return std::string(text.data());
}

GLuint Compile(GLenum stage, const char* source, std::string* why) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    *why = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* why) {
  std::string log;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, &log);
  // Skipped once the vertex stage has failed, so log still holds that stage's message.
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, &log) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    *why = std::string("the ") + name + " shader does not compile: " + log;
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    *why = std::string("the ") + name + " shader does not link: " + InfoLog(id_, true);
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  return true;
}

}  // namespace platform
