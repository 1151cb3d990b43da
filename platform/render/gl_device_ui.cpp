// GlRenderDevice's UI pass and the UI textures it keeps on the GPU.

#include <cstddef>

#include "platform/render/gl_device.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

namespace {

// A texture no command has named for this many frames goes, so one the UI has dropped does
// not linger (and a new one at its address is uploaded afresh).
constexpr std::uint64_t kTextureKeepFrames = 120;

bool Usable(const UiTexture& t) {
  return t.width > 0 && t.height > 0 &&
         t.rgba.size() == static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
}

}  // namespace

GLuint GlRenderDevice::TextureOf(const UiTexture* texture) {
  if (!texture) return white_;
  if (!Usable(*texture)) return 0;
  GpuTexture& t = textures_[texture];
  t.lastUsed = frameNumber_;
  if (t.id && t.version == texture->version && t.width == texture->width && t.height == texture->height) return t.id;
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up in the order given, so texture row 0 is the image's top, as the UVs expect.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture->rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.version = texture->version;
  t.width = texture->width;
  t.height = texture->height;
  return t.id;
}

void GlRenderDevice::Detached() {
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
  textures_.clear();
}

void GlRenderDevice::ReleaseUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frameNumber_ - it->second.lastUsed > kTextureKeepFrames) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderDevice::DrawUi(const UiDrawList& ui, int width, int height, RenderStats& stats) {
  if (ui.commands.empty() || ui.vertices.empty() || ui.indices.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  ui_.Use();
  glUniform2f(ui_.Uniform("u_screen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(ui_.Uniform("u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex)), ui.vertices.data(),
               GL_STREAM_DRAW);
  glBindVertexArray(uiVao_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.indices.size() * sizeof(std::uint32_t)), ui.indices.data(),
               GL_STREAM_DRAW);
  const std::size_t total = ui.indices.size();
  const auto flush = [&](GLuint texture, std::uint32_t first, std::uint32_t count) {
    if (count == 0) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::size_t{first} * sizeof(std::uint32_t)));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(count / 3);
  };
  // Neighbouring commands on one texture whose indices follow on are one call.
  GLuint texture = 0;
  std::uint32_t first = 0, count = 0;
  for (const UiDrawCommand& c : ui.commands) {
    if (c.indexCount == 0 || c.firstIndex > total || c.indexCount > total - c.firstIndex) continue;
    const GLuint t = TextureOf(c.texture);
    if (!t) continue;
    if (t == texture && first + count == c.firstIndex) {
      count += c.indexCount;
      continue;
    }
    flush(texture, first, count);
    texture = t;
    first = c.firstIndex;
    count = c.indexCount;
  }
  flush(texture, first, count);
  glDisable(GL_BLEND);
}

}  // namespace platform
