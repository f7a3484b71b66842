#version 120
uniform vec4 color0;
uniform vec4 color1;
uniform vec2 centre;
varying vec2 gradientCoord;

void main()
{
    // A little noise keeps the slow gradient from banding.
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    vec3 colour = mix(color0.rgb, color1.rgb, clamp(distance(centre, gradientCoord), 0.0, 1.0));
    gl_FragColor = vec4(colour + vec3(noise * 0.01), 1.0);
}
