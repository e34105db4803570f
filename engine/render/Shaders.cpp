// The built-in GLSL ES 1.00 sources.
#include "engine/render/GLProgram.h"

namespace e2d {

// Renderer has already applied each node's transform on the CPU, so the matrix only has to
// project. The varyings must match the fragment source by name and type, or the program does not
// link.
const char* const GLProgram::POSITION_TEXTURE_COLOR_VERT = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Vertices are world-space already, so both forms are one source.
const char* const GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT = GLProgram::POSITION_TEXTURE_COLOR_VERT;

// A white vertex colour leaves the texel unchanged.
const char* const GLProgram::POSITION_TEXTURE_COLOR_FRAG = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// Reads no texture coordinate, though Renderer's vertices still carry one.
const char* const GLProgram::POSITION_COLOR_VERT = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const GLProgram::POSITION_COLOR_FRAG = R"(
varying lowp vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

// The test uses the texel's own alpha, before the vertex colour, so fading a node does not change
// its outline. Equality discards too: a threshold of 0 drops just the fully transparent texels.
const char* const GLProgram::POSITION_TEXTURE_ALPHA_TEST_FRAG = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alpha_value;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (c.a <= u_alpha_value) discard;
    gl_FragColor = v_fragmentColor * c;
}
)";

// Alpha scales all four channels: opaque red over alpha 0.5 gives (0.5, 0, 0, 0.5).
const char* const GLProgram::POSITION_TEXTURE_A8_COLOR_FRAG = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord).a;
}
)";

// The weights add up to 1, so white stays white, while pure green becomes 0.587 grey. The vertex
// colour tints the result afterwards.
const char* const GLProgram::GREY_FRAG = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = v_fragmentColor * vec4(g, g, g, c.a);
}
)";

}  // namespace e2d
