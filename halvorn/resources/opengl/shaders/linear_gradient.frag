#version 110
uniform vec4 color;
varying vec2 uv;

void main()
{
    // A little noise keeps the slow fade from banding.
    float r = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    gl_FragColor = vec4(color.rgb + vec3((r - float(int(r))) * 0.01), (1.0 - uv.x) * 0.8);
    // The sweep stays in front of the scan it runs over.
    gl_FragDepth = clamp(gl_FragCoord.z - 0.0012, 0.0, 1.0);
}
