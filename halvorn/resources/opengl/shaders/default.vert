#version 110
attribute vec3 position;
uniform mat4 projMatrix;
uniform mat4 modelViewMatrix;

void main()
{
    gl_Position = projMatrix * modelViewMatrix * vec4(position, 1.0);
}
