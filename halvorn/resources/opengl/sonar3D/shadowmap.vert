#version 330
layout(location = 0) in vec3 a_position;
// Per voxel: its centre in the plane (xyz) and its intensity (w).
layout(location = 3) in vec4 a_instance;
uniform mat4 u_modelViewMatrix;
uniform mat4 u_projMatrix;
uniform float u_voxelSize;
out float v_lightDepth;

void main()
{
    vec4 viewPosition = u_modelViewMatrix * vec4(a_position * u_voxelSize + a_instance.xyz, 1.0);
    v_lightDepth = -viewPosition.z;
    gl_Position = u_projMatrix * viewPosition;
}
