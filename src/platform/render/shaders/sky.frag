#include "sky_functions.glsl"
in vec3 vDir;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 d = normalize(vDir);
    float s = max(dot(d, uSunDir), 0.0);
    vec3 c = skyColour(d) + uSunColor * (pow(s, 1200.0) * 8.0 + pow(s, 16.0) * 0.2);
    fragColor = vec4(sqrt(c), 1.0);
}
