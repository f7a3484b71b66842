#version 120
uniform sampler2D tex;
uniform vec4 colour;
varying vec2 uv;

void main()
{
    vec4 texel = texture2D(tex, uv);
    if (texel.a == 0.0)
        discard;
    // Grey parts of an icon (equal red and blue) take the unit's colour; any
    // other part, such as a yellow number, is drawn opaque in its red level.
    if (texel.r == texel.b)
        gl_FragColor = texel * colour;
    else
        gl_FragColor = vec4(vec3(texel.r), 1.0);
}
