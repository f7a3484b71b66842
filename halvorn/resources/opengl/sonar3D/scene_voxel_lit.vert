#version 330
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_colour;
// Per voxel: its centre in the plane (xyz) and its intensity (w).
layout(location = 3) in vec4 a_instance;
uniform mat4 u_modelMatrix;
uniform mat4 u_viewMatrix;
uniform mat4 u_projMatrix;
uniform float u_voxelSize;
out vec3 v_worldPosition;
out vec3 v_normal;
out float v_intensity;
out float v_depth;

void main()
{
    vec4 world = u_modelMatrix * vec4(a_position * u_voxelSize + a_instance.xyz, 1.0);
    vec4 viewPosition = u_viewMatrix * world;
    v_worldPosition = world.xyz;
    // The model matrix only translates, so the cube's normals stand as they are.
    v_normal = a_normal;
    v_intensity = a_instance.w;
    v_depth = abs(viewPosition.z);
    gl_Position = u_projMatrix * viewPosition;
}
