#version 330
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_tex0;
layout(location = 2) in vec2 a_tex1;
layout(location = 3) in vec2 a_tex2;
layout(location = 4) in vec2 a_tex3;
uniform mat4 u_projMatrix;
uniform mat4 u_viewMatrix;
uniform float u_defaultDepth;
out float v_fogDepth;
out vec2 v_texCoord0;
out vec2 v_texCoord1;
out vec2 v_texCoord2;
out vec2 v_texCoord3;

void main()
{
    vec3 position = a_position;
    // A negative default depth lays the whole floor flat at it; otherwise only
    // vertices that no sounding has reached (y still 0) take it.
    if (u_defaultDepth < 0.0)
        position.y = u_defaultDepth;
    else if (position.y == 0.0)
        position.y = -u_defaultDepth;
    vec4 viewPosition = u_viewMatrix * vec4(position, 1.0);
    v_fogDepth = length(viewPosition.xyz);
    v_texCoord0 = a_tex0;
    v_texCoord1 = a_tex1;
    v_texCoord2 = a_tex2;
    v_texCoord3 = a_tex3;
    gl_Position = u_projMatrix * viewPosition;
}
