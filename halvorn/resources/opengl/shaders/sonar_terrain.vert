#version 120
attribute vec2 coord;
attribute vec2 texCoord;
uniform sampler2D sonarTexture;
uniform mat4 projMatrix;
uniform mat4 modelViewMatrix;
uniform float zScale;
varying float intensity;

void main()
{
    // The echo level lifts the surface: strong returns stand up as relief.
    intensity = texture2DLod(sonarTexture, texCoord, 0.0).r;
    gl_Position = projMatrix * modelViewMatrix * vec4(coord, intensity * zScale, 1.0);
}
