#version 120
attribute vec3 position;
// xy: the coordinate in the picture, zw: the coordinate in the mask.
attribute vec4 uv;
uniform mat4 projMatrix;
uniform mat4 modelViewMatrix;
varying vec2 pictureCoord;
varying vec2 maskCoord;

void main()
{
    pictureCoord = uv.xy;
    maskCoord = uv.zw;
    gl_Position = projMatrix * modelViewMatrix * vec4(position, 1.0);
}
