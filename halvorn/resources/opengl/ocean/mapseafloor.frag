#version 330
uniform sampler2D u_tex0;
uniform sampler2D u_tex1;
uniform sampler2D u_tex2;
uniform sampler2D u_tex3;
uniform vec3 u_fogCol;
uniform float u_fogNear;
uniform float u_fogFar;
in float v_fogDepth;
in vec2 v_texCoord0;
in vec2 v_texCoord1;
in vec2 v_texCoord2;
in vec2 v_texCoord3;
out vec4 fragColour;

bool inside(vec2 uv)
{
    return all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)));
}

void main()
{
    // A cell spans up to four map tiles; the first one that covers the
    // fragment gives its colour.
    vec3 colour = vec3(0.0);
    if (inside(v_texCoord0))
        colour = texture(u_tex0, v_texCoord0).rgb;
    else if (inside(v_texCoord1))
        colour = texture(u_tex1, v_texCoord1).rgb;
    else if (inside(v_texCoord2))
        colour = texture(u_tex2, v_texCoord2).rgb;
    else if (inside(v_texCoord3))
        colour = texture(u_tex3, v_texCoord3).rgb;
    if (v_fogDepth > u_fogFar)
        colour = u_fogCol;
    else if (v_fogDepth > u_fogNear)
        colour = mix(colour, u_fogCol, min(1.0, (v_fogDepth - u_fogNear) / (u_fogFar - u_fogNear)));
    fragColour = vec4(colour, 1.0);
}
