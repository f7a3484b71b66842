#version 110
attribute vec3 vertex;
attribute vec2 texCoord;
uniform mat4 projMatrix;
uniform mat4 modelViewMatrix;
varying vec2 uv;

void main()
{
    uv = texCoord;
    gl_Position = projMatrix * modelViewMatrix * vec4(vertex, 1.0);
}
