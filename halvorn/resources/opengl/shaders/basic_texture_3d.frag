#version 120
uniform sampler2D tex;
uniform vec4 colour;
varying vec2 uv;

void main()
{
    vec4 texel = texture2D(tex, uv);
    // Fully transparent texels leave what lies behind untouched, depth included.
    if (texel.a == 0.0)
        discard;
    gl_FragColor = texel * colour;
}
