#version 120
attribute vec2 vertex;
uniform mat4 projMatrix;
varying vec2 gradientCoord;

void main()
{
    gradientCoord = vertex;
    gl_Position = projMatrix * vec4(vertex, 0.0, 1.0);
}
