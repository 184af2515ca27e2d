/*
 * Keeps the GLSL text for meshes, their shadow map, the sky, particles, lines and the interface as
 * string constants. Sources without a version line are parts to be joined: a version line first,
 * then kFogAndSky, then one Main source, which uses its uniforms and functions. Vertex outputs and
 * fragment inputs pair up by name and type, so both sides must change together. Mesh, sky and
 * particle shaders encode their result with a 1/2.2 power, while line and interface colours go out
 * as given.
 */
#pragma once
// GLSL sources of the renderer. Lighting is done in linear colour and world
// space; only the final clip transform carries the z flip of the view.

namespace bk::shaders {

// The model and normal matrices arrive as column attributes; the w of each normal column is
// ignored. The normal is normalized before it shifts the shadow lookup, so uShadowNormalOffset is
// a distance in world units whatever the object's scale.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iNormal0;
layout(location = 7) in vec4 iNormal1;
layout(location = 8) in vec4 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iParams; // specular, unlit, receive shadows, cast shadows

uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vParams;
out vec4 vLight;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    mat3 normalMatrix = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = normalize(normalMatrix * aNormal);
    vWorld = world.xyz;
    vColor = iColor;
    vParams = iParams;
    // Sampling the shadow map a little along the normal keeps lit faces clear of acne.
    vLight = uLightViewProj * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// skyColor expects a unit direction, since it reads y as height: y = 0.5 is already about 66%
// zenith colour (0.5 to the power 0.6), and the ground colour is complete at y = -0.25. Fog grows
// with the square of the scaled distance: start 50, density 0.01 and a point 150 away give dist 1
// and 63% fog. The tiny upward vector keeps normalize from getting a zero vector when the point is
// straight below the camera.
inline constexpr const char* kFogAndSky = R"(
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDirection; // towards the sun
uniform vec3 uSunColor;
uniform vec3 uCameraPosition;
uniform float uFogStart;
uniform float uFogDensity;

vec3 skyColor(vec3 dir) {
    float y = dir.y;
    vec3 c;
    if (y >= 0.0) c = mix(uSkyHorizon, uSkyZenith, pow(clamp(y, 0.0, 1.0), 0.6));
    else c = mix(uSkyHorizon, uSkyGround, clamp(-y * 4.0, 0.0, 1.0));
    float sun = max(dot(dir, uSunDirection), 0.0);
    c += uSunColor * (pow(sun, 900.0) * 4.0 + pow(sun, 12.0) * 0.15);
    return c;
}

vec3 applyFog(vec3 color, vec3 world) {
    vec3 d = world - uCameraPosition;
    float dist = max(length(d) - uFogStart, 0.0) * uFogDensity;
    float fog = 1.0 - exp(-dist * dist);
    // Fog takes the colour of the sky just above the horizon in that direction.
    vec3 dir = normalize(vec3(d.x, max(d.y, 0.0) * 0.3, d.z) + vec3(0.0, 1e-4, 0.0));
    return mix(color, skyColor(dir), fog);
}
)";

inline constexpr const char* kMeshFragmentMain = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vParams;
in vec4 vLight;

uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uSunIntensity;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

out vec4 fragColor;

float shadowFactor() {
    if (uShadows == 0 || vParams.z < 0.5) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four bilinear comparisons: a soft 4x4-texel footprint for the price of four taps.
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2((i & 1) == 0 ? -0.75 : 0.75, (i & 2) == 0 ? -0.75 : 0.75) * uShadowTexel;
        sum += texture(uShadowMap, vec3(p.xy + o, p.z - 0.0008));
    }
    float lit = sum * 0.25;
    // Fade out towards the edge of the shadowed area instead of a hard border.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    lit = mix(1.0, lit, clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0));
    return mix(1.0, lit, uShadowStrength);
}

void main() {
    vec3 albedo = vColor.rgb;
    vec3 color;
    if (vParams.y > 0.5) {
        color = albedo;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, uSunDirection), 0.0);
        float lit = diffuse > 0.0 ? shadowFactor() : 1.0;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 toEye = normalize(uCameraPosition - vWorld);
        vec3 h = normalize(toEye + uSunDirection);
        float spec = pow(max(dot(n, h), 0.0), 48.0) * vParams.x * step(0.0, diffuse);
        color = albedo * (ambient + uSunColor * uSunIntensity * diffuse * lit) +
                uSunColor * uSunIntensity * spec * lit;
    }
    color = applyFog(color, vWorld);
    fragColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / 2.2)), vColor.a);
}
)";

// Uses the same attribute locations as kMeshVertex, so one vertex layout can serve both passes.
// uLightViewProj has to be the same matrix in both, or the lookups miss the stored depths. Putting
// all vertices of a non-caster at x = 2, w = 1 leaves its triangles wholly clipped.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 10) in vec4 iParams;
uniform mat4 uLightViewProj;
void main() {
    // Meshes that cast no shadow are moved outside the clip volume.
    if (iParams.w < 0.5) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    else gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

// Needs no output, because rasterization itself writes the depth.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Reads no attributes: vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), whose
// triangle contains the whole screen square. Depth 0.9999 lies just inside the far plane, so it is
// not clipped and nearer geometry can cover it.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle covering the screen.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Takes the pixel back to world space on the near and far planes; the difference is the view ray.
// Each point is divided by its own w first, since an inverse perspective matrix leaves w different
// from 1.
inline constexpr const char* kSkyFragmentMain = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
out vec4 fragColor;
void main() {
    vec4 a = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    fragColor = vec4(pow(max(skyColor(dir), vec3(0.0)), vec3(1.0 / 2.2)), 1.0);
}
)";

// Corners run from -1 to 1 around the centre, so size is the full width. A streak of length 0.6 on
// a size of 0.2 gives half extents of 0.1 across and 0.4 along. When the motion points almost
// straight at the camera the cross product vanishes, and the particle stays an ordinary
// camera-facing quad. Adding 0.5 before the cast rounds the look to the nearest whole number.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iVelocityLook; // velocity × stretch, look

uniform mat4 uViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;

out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
flat out int vLook;

void main() {
    vec3 center = iPositionSize.xyz;
    float size = iPositionSize.w;
    vec3 right = uCameraRight;
    vec3 up = uCameraUp;
    vec3 streak = iVelocityLook.xyz;
    vec2 scale = vec2(size * 0.5);
    float len = length(streak);
    if (len > 1e-4) {
        // Streaks lie along the motion and face the camera across it.
        vec3 along = streak / len;
        vec3 side = cross(along, normalize(uCameraPosition - center));
        if (dot(side, side) > 1e-6) {
            up = along;
            right = normalize(side);
            scale.y += len * 0.5;
        }
    }
    vec3 world = center + right * aCorner.x * scale.x + up * aCorner.y * scale.y;
    vCorner = aCorner;
    vColor = iColor;
    vWorld = world;
    vLook = int(iVelocityLook.w + 0.5);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Look 0 is a soft disc, solid to radius 0.35; look 2 is a five-pointed star whose edge swings
// between 0.36 and 1; other values fill the quad. The discard tests the shape alone, before the
// colour's alpha is multiplied in.
inline constexpr const char* kParticleFragmentMain = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
flat in int vLook;
out vec4 fragColor;
void main() {
    float a = 1.0;
    float r = length(vCorner);
    if (vLook == 0) {
        a = 1.0 - smoothstep(0.35, 1.0, r);
    } else if (vLook == 2) {
        float ang = atan(vCorner.y, vCorner.x);
        float star = 0.68 + 0.32 * cos(5.0 * ang);
        a = 1.0 - smoothstep(star * 0.85, star, r);
    }
    if (a <= 0.003) discard;
    vec3 c = applyFog(vColor.rgb, vWorld);
    fragColor = vec4(pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)), vColor.a * a);
}
)";

// Positions are already in world space, so no model matrix is applied.
inline constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Applies neither fog nor the 1/2.2 encoding.
inline constexpr const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Positions count from the top left with y downwards, hence the flipped y: on an 800 by 600
// screen, (400, 150) becomes (0, 0.5).
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The uv test lets plain shapes share a draw with images or text whatever uMode is, so real
// texture coordinates must not go below 0. Mode 2 reads only the red channel.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode; // 0 colour, 1 image, 2 coverage mask (text)
out vec4 fragColor;
void main() {
    // A plain colour's vertices have uv -1: a shape among images or text.
    if (vUv.x < 0.0) fragColor = vColor;
    else if (uMode == 1) fragColor = texture(uTexture, vUv) * vColor;
    else if (uMode == 2) fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
    else fragColor = vColor;
}
)";

} // namespace bk::shaders
