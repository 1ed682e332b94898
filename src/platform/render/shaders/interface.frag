in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in float vMode;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c;
    if (vMode > 0.5) {
        float d = texture(uTexture, vUv).r;
        float w = max(fwidth(d) * 0.7, 1e-3);
        c = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
    } else {
        c = texture(uTexture, vUv) * vColor;
    }
    if (vShape.z > 0.0) {
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        c.a *= clamp(0.5 - outside, 0.0, 1.0);
    }
    if (vShape.w >= 0.0) {
        float turn = atan(vLocal.x, vLocal.y) / 6.2831853;
        if ((turn < 0.0 ? turn + 1.0 : turn) > vShape.w) discard;
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
