#version 120
uniform sampler2D tex;
uniform vec4 color;
varying vec2 texpos;

void main()
{
    gl_FragColor = vec4(1.0, 1.0, 1.0, texture2D(tex, texpos).r) * color;
    // Just in front of the image the text labels.
    gl_FragDepth = clamp(gl_FragCoord.z - 0.0011, 0.0, 1.0);
}
