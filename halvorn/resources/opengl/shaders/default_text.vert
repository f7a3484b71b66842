#version 120
attribute vec4 coord;
uniform mat4 modelViewMatrix;
uniform mat4 projMatrix;
varying vec2 texpos;

void main()
{
    gl_Position = projMatrix * modelViewMatrix * vec4(coord.xy, 0.0, 1.0);
    texpos = coord.zw;
}
