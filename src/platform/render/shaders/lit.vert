layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
// The depth drawn first and the shaded surface must meet exactly.
invariant gl_Position;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;        // position on the object in metres (the object's scale applied)
out vec3 vLocalNormal;
out vec3 vScale;
out vec4 vColor;
out vec4 vEmission;
void main() {
    vec3 s2 = max(vec3(dot(iModel[0].xyz, iModel[0].xyz), dot(iModel[1].xyz, iModel[1].xyz),
                       dot(iModel[2].xyz, iModel[2].xyz)), vec3(1e-12));
    vScale = sqrt(s2);
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // For rotation times scale, the inverse transpose is the matrix itself over the squared scale.
    vNormal = mat3(iModel) * (aNormal / s2);
    vLocal = aPosition * vScale;
    vLocalNormal = aNormal;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProj * world;
}
