#version 110
uniform vec4 color;

void main()
{
    gl_FragColor = color;
    // Lines stay in front of an image whose depth follows its intensity.
    gl_FragDepth = clamp(gl_FragCoord.z - 0.0011, 0.0, 1.0);
}
