#version 330
// (x, y, z, intensity 0 to 1)
layout(location = 0) in vec4 a_pointData;
uniform mat4 u_modelMatrix;
uniform mat4 u_viewMatrix;
out vec4 g_viewPosition;
out float g_intensity;

void main()
{
    g_viewPosition = u_viewMatrix * u_modelMatrix * vec4(a_pointData.xyz, 1.0);
    g_intensity = a_pointData.w;
    gl_Position = g_viewPosition;
}
