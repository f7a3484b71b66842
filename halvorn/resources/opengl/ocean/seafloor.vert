#version 330
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_texCoord;
uniform mat4 u_modelMatrix;
uniform mat4 u_viewMatrix;
uniform mat4 u_projectionMatrix;
out float v_fogDepth;
out vec2 v_texCoord;

void main()
{
    vec4 viewPosition = u_viewMatrix * u_modelMatrix * vec4(a_position, 1.0);
    v_fogDepth = length(viewPosition.xyz);
    v_texCoord = a_texCoord;
    gl_Position = u_projectionMatrix * viewPosition;
}
