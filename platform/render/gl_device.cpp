/*
 * Draws a gathered RenderFrame with OpenGL in a fixed order: sky, solid meshes, shadows, the
 * layered pass, then UI. The solid pass marks the stencil that the shadow pass tests, so those two
 * cannot be swapped. Instances and lines are uploaded once before the camera passes, and batches
 * then address ranges within those buffers. Mesh buffers are cached across frames and released at
 * the end of Draw once their mesh is gone. The GL context must be current for creation, drawing
 * and destruction alike.
 */
#include "platform/render/gl_device.h"

#include <cstddef>
#include <cstring>

#include "platform/render/gl_shaders.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

namespace {

// Sixteen matrix floats and four colour floats make 80 bytes. Padding or a new field would shift
// what the shaders read, so a change of layout has to stop the build here.
static_assert(sizeof(InstanceData) == 80, "instance attributes assume a packed matrix and colour");
static_assert(sizeof(MeshVertex) == 24 && sizeof(LineVertex) == 28, "vertex attributes assume packed floats");

// A matrix attribute takes one location per column, so the model fills 2 to 5 and the colour
// follows at 6. Locations 0 and 1 hold the mesh's position and normal.
constexpr GLuint kInstanceModel = 2, kInstanceColor = 6;
// Stencil value of a pixel covered by a solid surface that no shadow has darkened yet.
constexpr GLint kReceiver = 1;

// With a buffer bound, GL reads the pointer argument as a byte offset into that buffer.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Points the per-instance attributes of the bound vertex array at `first` in the bound buffer.
void PointInstances(std::uint32_t first) {
  // The instanced draw call used here takes no starting instance, so the attributes themselves are
  // moved to the batch's first one: first = 3 starts at byte 240, with the colour 64 bytes further
  // on.
  const std::size_t base = std::size_t{first} * sizeof(InstanceData);
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(kInstanceModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), Offset(base + c * sizeof(Vec4)));
  }
  glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                        Offset(base + offsetof(InstanceData, color)));
}

void SetBlend(bool on) {
  if (on) {
    glEnable(GL_BLEND);
    // Straight alpha in; the framebuffer's own alpha stays opaque for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

void SetDepthBias(int bias) {
  if (bias == 0) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    return;
  }
  // Negative offsets pull a surface towards the eye, so a bias of 2 gives -2 and -4 and wins over
  // coplanar surfaces with a lower bias. A negative bias pushes it away.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-static_cast<float>(bias), -2.0f * static_cast<float>(bias));
}

void Stream(GLenum target, GLuint buffer, std::size_t bytes, const void* data) {
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);  // a fresh store: no wait on last frame's
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

// On failure the half-built device is destroyed here, and its destructor deletes what Init had
// made. Init writes its own message through why, so why must not be null.
std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(std::string* why) {
  std::unique_ptr<GlRenderDevice> device(new GlRenderDevice());
  if (!device->Init(why)) return nullptr;
  return device;
}

bool GlRenderDevice::Init(std::string* why) {
  namespace s = gl_shaders;
  if (!lit_.Build("lit", s::kMeshVertex, s::kLitFragment, why) ||
      !shadow_.Build("shadow", s::kMeshVertex, s::kShadowFragment, why) ||
      !sky_.Build("sky", s::kSkyVertex, s::kSkyFragment, why) || !lines_.Build("line", s::kLineVertex, s::kColorFragment, why) ||
      !ui_.Build("ui", s::kUiVertex, s::kUiFragment, why)) {
    return false;
  }
  glGenBuffers(1, &instanceBuffer_);
  // No attributes are attached to this array; it exists so that the sky's three vertices can be
  // drawn without a buffer.
  glGenVertexArrays(1, &skyVao_);

  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVertices_);
  glGenBuffers(1, &lineIndices_);
  // A vertex array records its index buffer and, through glVertexAttribPointer, the vertex buffer
  // bound at that moment. Both must be bound before the attributes are set, and drawing then needs
  // just the array.
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVertices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lineIndices_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), Offset(offsetof(LineVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), Offset(offsetof(LineVertex, color)));

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVertices_);
  glGenBuffers(1, &uiIndices_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, color)));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps, and without them the texture would count as
  // incomplete; nearest filtering needs just this one level.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // GL keeps an error until it is read, so one left by a call before Init also makes setup fail
  // here.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    *why = "GL error " + std::to_string(error) + " while setting up the renderer";
    return false;
  }
  return true;
}

GlRenderDevice::~GlRenderDevice() {
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  }
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
  const GLuint buffers[] = {instanceBuffer_, lineVertices_, lineIndices_, uiVertices_, uiIndices_};
  glDeleteBuffers(5, buffers);
  const GLuint arrays[] = {skyVao_, lineVao_, uiVao_};
  glDeleteVertexArrays(3, arrays);
  glDeleteTextures(1, &white_);
}

// Uploads a mesh the first time it is seen and returns the cached buffers after that, so edits
// made in place to an uploaded mesh do not reach the GPU. The returned reference is to a cache
// entry, which ReleaseFreedMeshes may erase.
const GlRenderDevice::GpuMesh& GlRenderDevice::MeshOf(const std::shared_ptr<const Mesh>& mesh) {
  GpuMesh& m = meshes_[mesh.get()];
  // A freed mesh's address can be given to a new one, so a matching key is not enough. Comparing
  // owners tells the two apart even after the old mesh has expired, and the entry's GL names are
  // then filled afresh.
  const bool same = m.vao && !m.mesh.owner_before(mesh) && !mesh.owner_before(m.mesh);
  if (same) return m;
  if (!m.vao) {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertices);
    glGenBuffers(1, &m.indices);
  }
  m.mesh = mesh;
  m.indexCount = static_cast<GLsizei>(mesh->indices.size());
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)), mesh->vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, normal)));
  // Divisor 1 moves these attributes on once per instance instead of once per vertex. Their
  // pointers are left for PointInstances, as they change with each batch.
  for (GLuint a = kInstanceModel; a <= kInstanceColor; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  return m;
}

// The cache holds meshes weakly, so it does not keep them alive; this is where the GPU copies of
// dead ones go.
void GlRenderDevice::ReleaseFreedMeshes() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.mesh.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vertices);
      glDeleteBuffers(1, &it->second.indices);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

RenderStats GlRenderDevice::Draw(const RenderFrame& frame) {
  ++frameNumber_;
  RenderStats stats;
  glViewport(0, 0, frame.width, frame.height);
  // glClear obeys the write masks, so both are opened first; otherwise stale depth or stencil
  // values could survive into this frame.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(frame.sky.horizon.r, frame.sky.horizon.g, frame.sky.horizon.b, 1);
  glClearDepthf(1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  DrawSky(frame, stats);

  if (frame.hasCamera && !frame.instances.empty()) {
    Stream(GL_ARRAY_BUFFER, instanceBuffer_, frame.instances.size() * sizeof(InstanceData), frame.instances.data());
  }
  if (frame.hasCamera && !frame.lineIndices.empty()) {
    glBindVertexArray(0);
    Stream(GL_ARRAY_BUFFER, lineVertices_, frame.lineVertices.size() * sizeof(LineVertex), frame.lineVertices.data());
    // Binding the array brings back its own index buffer, so the upload below goes to lineIndices_
    // without binding it again.
    glBindVertexArray(lineVao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.lineIndices.size() * sizeof(std::uint32_t)),
                 frame.lineIndices.data(), GL_STREAM_DRAW);
  }
  if (frame.hasCamera) {
    glEnable(GL_DEPTH_TEST);
    // Accepting equal depth lets a later surface draw over an earlier one at the same depth, in
    // keeping with the layered order.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    UseMeshProgram(lit_, frame);
    // Solid surfaces mark the stencil: shadows fall only on them, never on the sky.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, kReceiver, 0xFF);
    // The mark is written only where the depth test passes; pixels showing nothing but sky keep
    // the cleared 0.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (const DrawBatch& batch : frame.opaque) DrawMeshes(frame, batch, stats);
    glDisable(GL_STENCIL_TEST);
    DrawShadows(frame, stats);
    DrawLayered(frame, stats);
    // Puts back the state the camera passes changed, so that the UI is not depth tested, culled or
    // biased.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    SetBlend(false);
    SetDepthBias(0);
  }
  if (frame.ui) DrawUi(*frame.ui, frame.width, frame.height, stats);
  glBindVertexArray(0);
  ReleaseFreedMeshes();
  ReleaseUnusedTextures();
  return stats;
}

// With the depth test off nothing is written to the depth buffer either, so whatever is drawn
// later covers the sky. The inverse matrix leads from clip space back to the world, where the
// gradient's direction is defined.
void GlRenderDevice::DrawSky(const RenderFrame& frame, RenderStats& stats) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  SetBlend(false);
  sky_.Use();
  const Mat4 inverse = glm::inverse(frame.viewProjection);
  glUniformMatrix4fv(sky_.Uniform("u_inverseViewProjection"), 1, GL_FALSE, &inverse[0][0]);
  glUniform3f(sky_.Uniform("u_top"), frame.sky.top.r, frame.sky.top.g, frame.sky.top.b);
  glUniform3f(sky_.Uniform("u_horizon"), frame.sky.horizon.r, frame.sky.horizon.g, frame.sky.horizon.b);
  glUniform3f(sky_.Uniform("u_bottom"), frame.sky.bottom.r, frame.sky.bottom.g, frame.sky.bottom.b);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.triangles;
}

void GlRenderDevice::UseMeshProgram(const GlProgram& program, const RenderFrame& frame) {
  program.Use();
  glUniformMatrix4fv(program.Uniform("u_viewProjection"), 1, GL_FALSE, &frame.viewProjection[0][0]);
  // The light uniforms belong to the lit program alone. It is recognised by address, so callers
  // must pass the member itself and not a copy.
  if (&program != &lit_) return;
  const LightState& l = frame.light;
  glUniform3fv(lit_.Uniform("u_lightDirection"), 1, &l.direction.x);
  glUniform3fv(lit_.Uniform("u_lightColor"), 1, &l.color.x);
  glUniform3fv(lit_.Uniform("u_ambientSky"), 1, &l.ambientSky.x);
  glUniform3fv(lit_.Uniform("u_ambientGround"), 1, &l.ambientGround.x);
}

void GlRenderDevice::DrawMeshes(const RenderFrame& frame, const DrawBatch& batch, RenderStats& stats) {
  // Comes before the bindings below because a first upload binds buffers and a vertex array of its
  // own.
  const GpuMesh& m = MeshOf(frame.meshes[batch.mesh]);
  // Meshes wind counter-clockwise in the engine's frame; the z flip into GL's eye space mirrors
  // them on screen, and a mirroring model mirrors them back.
  glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
  glBindVertexArray(m.vao);
  // The attribute pointers set next attach to whichever buffer is bound here, and a fresh upload
  // would have left the mesh's vertices bound.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  PointInstances(batch.first);
  glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
  ++stats.drawCalls;
  stats.instances += static_cast<int>(batch.count);
  // A mesh of 36 indices drawn 10 times counts as 120 triangles.
  stats.triangles += m.indexCount / 3 * static_cast<int>(batch.count);
}

void GlRenderDevice::DrawShadows(const RenderFrame& frame, RenderStats& stats) {
  if (frame.shadows.empty()) return;
  UseMeshProgram(shadow_, frame);
  // Blue is taken away least, so shade reads as cool shade on the warm sunlit board rather
  // than as dirt.
  const Vec3 shade = Vec3(1) - Vec3(1.0f, 0.95f, 0.75f) * frame.light.shadowStrength;
  // The shade multiplies what is already on screen: a strength of 0.4 leaves 0.6 of the red, 0.62
  // of the green and 0.7 of the blue.
  glUniform3fv(shadow_.Uniform("u_shade"), 1, &shade.x);
  // Flattened onto the ground, the triangles that faced the light face up and cover the whole
  // silhouette of a convex part; those that faced away face down and are culled, halving the
  // work. The stencil lets each pixel of a solid surface darken once, however many shadows and
  // parts overlap there.
  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glDepthMask(GL_FALSE);
  glEnable(GL_STENCIL_TEST);
  // A pixel passes while it holds 1 and is raised to 2 when darkened, so a second shadow over it
  // fails the test.
  glStencilFunc(GL_EQUAL, kReceiver, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  // Shadows lie almost in the plane of their ground, so they are also pulled slightly towards the
  // eye to win the depth test.
  SetDepthBias(1);
  for (const DrawBatch& batch : frame.shadows) DrawMeshes(frame, batch, stats);
  glDisable(GL_STENCIL_TEST);
  SetDepthBias(0);
  SetBlend(false);
  glDepthMask(GL_TRUE);
}

// Draws the batches in the order given, which the frame builder has already sorted, so regrouping
// them by program here would break the layering.
void GlRenderDevice::DrawLayered(const RenderFrame& frame, RenderStats& stats) {
  const GlProgram* current = nullptr;
  for (const DrawBatch& batch : frame.layered) {
    SetBlend(batch.blend);
    // Blended surfaces are tested against depth but do not write it, so they cannot hide something
    // drawn after them; opaque ones write it as usual.
    glDepthMask(batch.blend ? GL_FALSE : GL_TRUE);
    SetDepthBias(batch.depthBias);
    if (batch.kind == DrawBatch::Kind::Mesh) {
      // The program and its uniforms are set again only when the kind of batch changes. Culling
      // switches along with them, so the two must stay in the same branch.
      if (current != &lit_) {
        UseMeshProgram(lit_, frame);
        glEnable(GL_CULL_FACE);
        current = &lit_;
      }
      DrawMeshes(frame, batch, stats);
    } else {
      if (current != &lines_) {
        UseMeshProgram(lines_, frame);
        glDisable(GL_CULL_FACE);  // a ribbon shows either face as it turns
        current = &lines_;
      }
      glBindVertexArray(lineVao_);
      // The batch's range is counted in indices while GL wants bytes: a batch starting at index 12
      // begins at byte 48.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.count), GL_UNSIGNED_INT,
                     Offset(std::size_t{batch.first} * sizeof(std::uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(batch.count / 3);
    }
  }
}

}  // namespace platform
