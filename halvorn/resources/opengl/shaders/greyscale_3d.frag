#version 120
uniform sampler2D tex;
uniform vec4 colour;
varying vec2 uv;

void main()
{
    vec4 texel = texture2D(tex, uv);
    if (texel.a == 0.0)
        discard;
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(vec3(grey), texel.a) * colour;
}
