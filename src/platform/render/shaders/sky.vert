uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    // One triangle over the whole screen: (-1,-1), (3,-1), (-1,3).
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far_ = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near_ = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = far_.xyz / far_.w - near_.xyz / near_.w;
    gl_Position = vec4(p, 1.0, 1.0);  // at the far plane, behind everything drawn
}
