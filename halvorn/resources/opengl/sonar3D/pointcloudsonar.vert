#version 330
// (x, y, z, intensity 0 to 1)
layout(location = 0) in vec4 u_pointData;
uniform mat4 u_modelMatrix;
uniform mat4 u_viewMatrix;
uniform mat4 u_projMatrix;
out float v_intensity;

void main()
{
    vec4 viewPosition = u_viewMatrix * u_modelMatrix * vec4(u_pointData.xyz, 1.0);
    float d = length(viewPosition.xyz);
    // Points grow as they come near, from 1 pixel at 10 m to 3 pixels.
    gl_PointSize = d >= 10.0 ? 1.0 : clamp(1.0 + 9.0 * (1.0 - (d - 1.0) / 9.0), 1.0, 3.0);
    v_intensity = u_pointData.w;
    gl_Position = u_projMatrix * viewPosition;
}
