#pragma once
/// The device's GLSL ES 3.00 shaders. Attribute locations are fixed so every mesh's vertex
/// array works with every mesh program.

namespace platform::gl_shaders {

/// Mesh attributes: 0 position, 1 normal; per instance: 2..5 the model matrix's columns,
/// 6 the colour.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_model0;
layout(location = 3) in vec4 i_model1;
layout(location = 4) in vec4 i_model2;
layout(location = 5) in vec4 i_model3;
layout(location = 6) in vec4 i_color;
uniform mat4 u_viewProjection;
out vec3 v_normal;
out vec4 v_color;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  mat3 m = mat3(model);
  // The inverse transpose of a rotation times a scale: divide by each axis's squared length.
  v_normal = m * (a_normal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
  v_color = i_color;
  gl_Position = u_viewProjection * (model * vec4(a_position, 1.0));
}
)";

/// Flat colour under a sun and a two-tone ambient: faces turned up take the sky's fill,
/// faces turned down the ground's, so unlit sides stay readable.
inline constexpr const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 v_normal;
in vec4 v_color;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  float sun = max(dot(n, -u_lightDirection), 0.0);
  vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
  o_color = vec4(v_color.rgb * (ambient + u_lightColor * sun), v_color.a);
}
)";

/// Shadows multiply what is under them by one tint.
inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
uniform vec3 u_shade;
out vec4 o_color;
void main() { o_color = vec4(u_shade, 1.0); }
)";

/// A triangle over the whole screen; each pixel looks up its view direction.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform mat4 u_inverseViewProjection;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
out vec4 o_color;
void main() {
  vec4 nearPoint = u_inverseViewProjection * vec4(v_ndc, -1.0, 1.0);
  vec4 farPoint = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  // Above, the blue deepens quickly off the horizon; below, the change is spread evenly so a
  // camera looking down on the board still sees a gradient from the top of the screen down.
  float up = sqrt(max(dir.y, 0.0));
  float down = smoothstep(0.0, 1.0, -dir.y);
  vec3 c = dir.y >= 0.0 ? mix(u_horizon, u_top, up) : mix(u_horizon, u_bottom, down);
  o_color = vec4(c, 1.0);
}
)";

/// Lines: world positions with a colour each, unlit.
inline constexpr const char* kLineVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kColorFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

/// UI: screen pixels from the bottom left, a texture (white for plain colour) times the colour.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

}  // namespace platform::gl_shaders
