#version 110
attribute vec3 position;
attribute vec2 texCoord;
uniform mat4 projMatrix;
uniform mat4 modelViewMatrix;
varying vec2 uv;

void main()
{
    uv = texCoord;
    gl_Position = projMatrix * modelViewMatrix * vec4(position, 1.0);
}
