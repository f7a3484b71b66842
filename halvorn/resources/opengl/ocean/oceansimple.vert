#version 330
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_texCoord;
uniform mat4 u_modelMatrix;
uniform mat4 u_tangentMatrix;
uniform mat4 u_viewMatrix;
uniform mat4 u_projectionMatrix;
uniform float u_elapsedTime;
out vec3 v_tangentPosition;
out vec3 v_worldPosition;
out vec3 v_viewPosition;
out vec2 v_uv0;
out vec2 v_uv1;

void main()
{
    vec4 p = vec4(a_position, 1.0);
    v_tangentPosition = (u_tangentMatrix * p).xyz;
    vec4 world = u_modelMatrix * p;
    v_worldPosition = world.xyz;
    vec4 viewPosition = u_viewMatrix * world;
    v_viewPosition = viewPosition.xyz;
    // Two normal maps drifting in different directions make the surface move.
    v_uv0 = a_texCoord + u_elapsedTime * vec2(0.001, 0.02) * 0.15;
    v_uv1 = a_texCoord + u_elapsedTime * vec2(-0.01, -0.05) * 0.15;
    gl_Position = u_projectionMatrix * viewPosition;
}
