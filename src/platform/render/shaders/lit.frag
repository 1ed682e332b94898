#include "sky_functions.glsl"
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec3 vScale;
in vec4 vColor;
in vec4 vEmission;
uniform vec3 uCameraPos;
uniform float uFogDensity;
uniform float uTime;
// Each kind of surface, with and without shadows, is a program of its own: LIT_SURFACE (a SURFACE_
// constant) and LIT_SHADOW_TAPS (0: no shadows; 4: a soft edge; 1, low detail: the sampler's own
// filtering only) come in its header. A software rasteriser runs every side of a branch for a block of
// pixels, so what a branch on a uniform would leave out still costs there.
uniform mat4 uShadowViewProj;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
// 1 within `halfWidth` of `centre`, with an edge `w` soft: one pixel when `w` is fwidth of what x is made
// from (not of x itself when it is a fract, which jumps).
float band(float x, float centre, float halfWidth, float w) {
    return 1.0 - smoothstep(halfWidth - w, halfWidth + w, abs(x - centre));
}
float sunShadow(vec3 n) {
    vec4 p = uShadowViewProj * vec4(vWorld + n * 0.06, 1.0);  // the renderer's kShadowNormalOffset
    vec3 s = p.xyz / p.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float depth = s.z - 0.0008;
    float t = uShadowTexel * 1.2;
#if LIT_SHADOW_TAPS == 1
    float lit = texture(uShadowMap, vec3(s.xy, depth));
#else
    float lit = 0.25 * (texture(uShadowMap, vec3(s.xy + vec2(-t, -t), depth)) + texture(uShadowMap, vec3(s.xy + vec2(t, -t), depth)) +
                        texture(uShadowMap, vec3(s.xy + vec2(-t, t), depth)) + texture(uShadowMap, vec3(s.xy + vec2(t, t), depth)));
#endif
    vec2 edge = abs(s.xy - 0.5) * 2.0;
    return mix(lit, 1.0, smoothstep(0.75, 1.0, max(edge.x, edge.y)));
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 albedo = vColor.rgb;
    vec3 glow = vEmission.rgb;
    float gloss = vEmission.a;
    bool top = vLocalNormal.y > 0.5;
    if (LIT_SURFACE == SURFACE_ROAD || LIT_SURFACE == SURFACE_CROSSING) {
        vec2 p = vLocal.xz;
        float grain = noise(p * 2.3);
        albedo = vec3(0.25, 0.255, 0.265) * (0.86 + 0.24 * grain) * vColor.rgb;
        if (top) {
            float halfWidth = vScale.x * 0.5;
            float paint;
            if (LIT_SURFACE == SURFACE_ROAD) {
                float along = p.y / 6.0;
                float dash = band(fract(along), 0.5, 0.27, fwidth(along));
                paint = band(p.x, 0.0, 0.075, fwidth(p.x)) * dash;
                if (halfWidth > 2.5) paint += band(abs(p.x), halfWidth - 0.35, 0.07, fwidth(p.x));
            } else {
                float across = p.x / 1.2;
                paint = band(fract(across), 0.5, 0.25, fwidth(across)) * step(abs(p.y), vScale.z * 0.5 - 0.3);
            }
            albedo = mix(albedo, vec3(0.93, 0.91, 0.84), clamp(paint, 0.0, 1.0) * (0.8 + 0.2 * grain));
        }
        gloss = 0.06;
    } else if (LIT_SURFACE == SURFACE_WINDOWS) {  // building walls
        if (abs(vLocalNormal.y) < 0.5) {
            // A whole number of windows across each wall and of floors up it.
            bool sideX = abs(vLocalNormal.x) > 0.5;
            float wall = sideX ? vScale.z : vScale.x;
            vec2 count = max(floor(vec2(wall / 3.2, vScale.y / 3.3) + 0.5), vec2(1.0));
            vec2 cell = vec2(((sideX ? vLocal.z : vLocal.x) / wall + 0.5) * count.x, (vLocal.y / vScale.y + 0.5) * count.y);
            vec2 f = fract(cell);
            vec2 w = fwidth(cell);
            float pane = band(f.x, 0.5, 0.3, w.x) * band(f.y, 0.55, 0.27, w.y);
            vec2 wallId = floor(vLocalNormal.xz + 0.5);  // exact, unlike the interpolated normal
            float lit = step(0.8, hash(floor(cell) + wallId * 37.0));
            vec3 glass = mix(vec3(0.16, 0.21, 0.28), vec3(0.98, 0.86, 0.6), lit * 0.4);
            albedo = mix(albedo, glass, pane);
            glow += vec3(0.5, 0.38, 0.2) * lit * pane * 0.15;
            gloss = mix(gloss, 0.8, pane);
        } else if (top) {
            albedo *= 0.62;
        }
    } else if (LIT_SURFACE == SURFACE_GRASS) {
        albedo = vec3(0.36, 0.55, 0.25) * vColor.rgb * (0.8 + 0.36 * noise(vLocal.xz * 0.6));
        gloss = 0.02;
    } else if (LIT_SURFACE == SURFACE_WATER) {
        albedo = vec3(0.14, 0.33, 0.42) * vColor.rgb;
        n = normalize(n + 0.06 * vec3(sin(vWorld.x * 0.9 + uTime * 1.3), 0.0, cos(vWorld.z * 0.7 + uTime * 1.1)));
        gloss = 0.9;
    } else if (LIT_SURFACE == SURFACE_GLASS) {
        albedo = vec3(0.12, 0.16, 0.2) * vColor.rgb;
        gloss = 0.95;
    }

    vec3 base = albedo * albedo;
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    float ndl = max(dot(n, uSunDir), 0.0);
    // A face the sun only grazes reads its shadow map at a slant, where the map's texels make a speckle of
    // lit and shadowed spots: such a face fades into its own shadow instead, as the sun leaves it anyway.
#if LIT_SHADOW_TAPS > 0
    float shadow = ndl > 0.0 ? sunShadow(n) * smoothstep(0.0, 0.2, ndl) : 1.0;
#else
    float shadow = ndl > 0.0 ? smoothstep(0.0, 0.2, ndl) : 1.0;
#endif
    vec3 ambient = mix(uGround * 0.55, mix(uHorizon, uZenith, 0.55) * 0.62, n.y * 0.5 + 0.5);
    vec3 colour = base * (ambient + uSunColor * ndl * shadow);
    if (gloss > 0.1) {
        vec3 h = normalize(uSunDir + v);
        colour += uSunColor * pow(max(dot(n, h), 0.0), mix(12.0, 220.0, gloss)) * gloss * 0.6 * shadow;
        float edge = 1.0 - max(dot(n, v), 0.0);
        float fresnel = edge * edge;
        fresnel *= fresnel * edge;
        colour = mix(colour, skyColour(reflect(-v, n)), (0.04 + 0.96 * fresnel) * gloss * 0.55);
    }
    colour += glow;
    float fog = 1.0 - exp(-dist * dist * uFogDensity * uFogDensity);
    colour = mix(colour, hazeColour(-v), fog);
    fragColor = vec4(sqrt(colour), vColor.a);
}
