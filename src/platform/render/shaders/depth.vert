layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
// The depth drawn first and the shaded surface must meet exactly.
invariant gl_Position;
void main() { gl_Position = uViewProj * (iModel * vec4(aPosition, 1.0)); }
