#include "sky_functions.glsl"
in vec3 vDir;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 d = normalize(vDir);
    // The sun's disc (s to the power 1200) and its glow (to the 16th), by squaring: pow's logarithm
    // and exponential cost a software rasteriser more than every pixel of the sky is worth.
    float s = max(dot(d, uSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32, s128 = s64 * s64;
    float s256 = s128 * s128, s512 = s256 * s256, s1024 = s512 * s512;
    vec3 c = skyColour(d) + uSunColor * (s1024 * s128 * s32 * s16 * 8.0 + s16 * 0.2);
    fragColor = vec4(sqrt(c), 1.0);
}
