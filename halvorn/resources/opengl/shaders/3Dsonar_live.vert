#version 330
// (x, y, z, intensity 0 to 1)
layout(location = 0) in vec4 u_pointData;
uniform mat4 u_modelMatrix;
uniform mat4 u_viewMatrix;
uniform mat4 u_projMatrix;
out float intensity;
out float eyeDistance;

void main()
{
    vec4 viewPosition = u_viewMatrix * u_modelMatrix * vec4(u_pointData.xyz, 1.0);
    intensity = u_pointData.w;
    eyeDistance = length(viewPosition.xyz);
    gl_Position = u_projMatrix * viewPosition;
}
