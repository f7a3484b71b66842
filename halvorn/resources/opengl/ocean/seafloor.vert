#version 330
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_texCoord;
uniform mat4 u_modelMatrix;
uniform mat4 u_viewMatrix;
uniform mat4 u_projectionMatrix;
// The view position rather than its length: it is linear across the flat
// floor, so its length taken at each fragment is the fragment's own distance
// whatever the size of the triangles.
out vec3 v_viewPosition;
out vec2 v_texCoord;

void main()
{
    vec4 viewPosition = u_viewMatrix * u_modelMatrix * vec4(a_position, 1.0);
    v_viewPosition = viewPosition.xyz;
    v_texCoord = a_texCoord;
    gl_Position = u_projectionMatrix * viewPosition;
}
