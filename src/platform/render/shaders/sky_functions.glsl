// Shared by the lit surfaces and the sky, so that fog meets the sky at the horizon.
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
vec3 skyColour(vec3 d) {
    vec3 c = mix(uHorizon, uZenith, sqrt(clamp(d.y, 0.0, 1.0)));
    return d.y < 0.0 ? mix(uHorizon, uGround, clamp(-d.y * 3.0, 0.0, 1.0)) : c;
}
// The colour distance fades into: the horizon, brighter towards the sun.
vec3 hazeColour(vec3 d) {
    float s = max(dot(d, uSunDir), 0.0);
    s *= s;
    s *= s;
    return uHorizon + uSunColor * (s * s * 0.22);
}
