// The fragment sources of the free programs (GLSL ES 1.00).
//
// Textures are premultiplied, so wherever a part of the picture is to fade or vanish the colour
// channels are scaled together with alpha; scaling alpha alone would leave the colour added on top.
#include "Effects/GLProgramFree.h"

#define FREE_HEADER                        \
    "varying lowp vec4 v_fragmentColor;\n" \
    "varying mediump vec2 v_texCoord;\n"   \
    "uniform sampler2D u_texture;\n"

const char* const GLProgramFree::_GL_MultipleLightRGBA = FREE_HEADER R"(
uniform float _multiple;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * _multiple * v_fragmentColor;
}
)";

const char* const GLProgramFree::_GL_MultipleLightRGB = FREE_HEADER R"(
uniform float _multiple;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.rgb * _multiple, c.a) * v_fragmentColor;
}
)";

const char* const GLProgramFree::_GL_Grey = FREE_HEADER R"(
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a) * v_fragmentColor;
}
)";

const char* const GLProgramFree::_GL_GreyChange = FREE_HEADER R"(
uniform float multiple;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(c.rgb, vec3(g), multiple), c.a) * v_fragmentColor;
}
)";

const char* const GLProgramFree::_GL_Effects = FREE_HEADER R"(
uniform float _multiple;
uniform float _grey_r;
uniform float _grey_g;
uniform float _grey_b;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    vec3 lit = c.rgb * _multiple;
    float g = dot(lit, vec3(_grey_r, _grey_g, _grey_b));
    gl_FragColor = vec4(g, g, g, c.a) * v_fragmentColor;
}
)";

const char* const GLProgramFree::_GL_AlphaEdit = FREE_HEADER R"(
uniform float alpha;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.rgb, c.a * alpha) * v_fragmentColor;
}
)";

// With premultiplied blending this adds the picture's colour to what is behind it.
const char* const GLProgramFree::_GL_AlphaZero = FREE_HEADER R"(
uniform float alpha;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.rgb, 0.0);
}
)";

const char* const GLProgramFree::_GL_None = FREE_HEADER R"(
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_fragmentColor;
}
)";

#define PROGRESS_GREY                                        \
    "vec4 progressGrey(vec4 c) {\n"                          \
    "    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n" \
    "    return vec4(g, g, g, c.a) * _alpha;\n"              \
    "}\n"

const char* const GLProgramFree::_GL_ProgressBarX = FREE_HEADER R"(
uniform float _border;
uniform float _alpha;
)" PROGRESS_GREY R"(
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    gl_FragColor = (v_texCoord.x > _border ? progressGrey(c) : c) * v_fragmentColor;
}
)";

const char* const GLProgramFree::_GL_ProgressBarY = FREE_HEADER R"(
uniform float _border;
uniform float _alpha;
)" PROGRESS_GREY R"(
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    gl_FragColor = (v_texCoord.y > _border ? progressGrey(c) : c) * v_fragmentColor;
}
)";

// Texture v grows downwards, so up on screen is -y. The two-argument atan gives the same clockwise
// angle from twelve o'clock (0 to 2 pi) as the one-argument form with its quadrant corrections, without
// dividing by zero on the axes.
const char* const GLProgramFree::_GL_ProgressCircleX = FREE_HEADER R"(
uniform float _border;
uniform float _alpha;
uniform vec2 _center;
)" PROGRESS_GREY R"(
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    vec2 p = v_texCoord - _center;
    float a = atan(p.x, -p.y);
    if (a < 0.0) a += 6.2831853;
    gl_FragColor = (a > _border ? progressGrey(c) : c) * v_fragmentColor;
}
)";

// A rotated frame is stored turned a quarter clockwise: the picture's top is the texture's right.
const char* const GLProgramFree::_GL_ProgressCircleY = FREE_HEADER R"(
uniform float _border;
uniform float _alpha;
uniform vec2 _center;
)" PROGRESS_GREY R"(
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    vec2 p = v_texCoord - _center;
    float a = atan(p.y, p.x);
    if (a < 0.0) a += 6.2831853;
    gl_FragColor = (a > _border ? progressGrey(c) : c) * v_fragmentColor;
}
)";

const char* const GLProgramFree::_GL_FadeList = FREE_HEADER R"(
uniform float bt0;
uniform float bb0;
uniform float bb1;
uniform float bt1;
uniform float bbm;
uniform float btm;
void main() {
    float y = v_texCoord.y;
    if (y < bb0 || y > bt0) {
        gl_FragColor = vec4(0.0);
        return;
    }
    vec4 c = texture2D(u_texture, v_texCoord) * v_fragmentColor;
    if (y < bb1) {
        c *= (y - bb0) / bbm;
    } else if (y > bt1) {
        c *= (y - bt0) / btm;
    }
    gl_FragColor = c;
}
)";

// The refraction of the view ray through the normal map's normal, shared by the two wave programs.
#define WAVE_COMMON                                                                   \
    "uniform sampler2D u_normalMap;\n"                                                \
    "uniform float scale;\n"                                                          \
    "uniform float offset;\n"                                                         \
    "vec2 waveCoord(vec2 t) {\n"                                                      \
    "    vec2 tc = v_texCoord * scale + t;\n"                                         \
    "    for (int i = 0; i < 8; ++i) {\n"                                             \
    "        if (tc.x > 1.0) tc.x -= 1.0;\n"                                          \
    "        if (tc.y > 1.0) tc.y -= 1.0;\n"                                          \
    "    }\n"                                                                         \
    "    return tc;\n"                                                                \
    "}\n"                                                                             \
    "vec4 refracted(vec2 t, float ratio) {\n"                                         \
    "    vec3 n = normalize(texture2D(u_normalMap, waveCoord(t)).rgb * 2.0 - 1.0);\n" \
    "    vec3 eye = vec3(0.0, 0.0, 10.0);\n"                                          \
    "    vec3 p = vec3(v_texCoord * 2.0 - 1.0, 0.0);\n"                               \
    "    vec3 r = refract(normalize(p - eye), n, ratio);\n"                           \
    "    return texture2D(u_texture, v_texCoord + r.xy * offset);\n"                  \
    "}\n"

const char* const GLProgramFree::_GL_WaveShake = FREE_HEADER WAVE_COMMON R"(
uniform float multiple;
uniform vec2 time0;
uniform vec2 time1;
void main() {
    gl_FragColor = (refracted(time0, 0.0) + refracted(time1, 0.0)) * multiple * v_fragmentColor;
}
)";

const char* const GLProgramFree::_GL_WaveEffect = FREE_HEADER WAVE_COMMON R"(
uniform float refraction;
uniform vec2 time;
void main() {
    gl_FragColor = refracted(time, refraction) * v_fragmentColor;
}
)";
