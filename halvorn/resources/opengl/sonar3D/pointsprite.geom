#version 330
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
uniform mat4 u_projMatrix;
// Half the sprite's side, in metres.
uniform float u_size2;
in vec4 g_viewPosition[];
in float g_intensity[];
out vec2 v_texCoord;
out float v_intensity;
out float v_depth;

void corner(vec2 offset, vec2 texCoord)
{
    v_texCoord = texCoord;
    v_intensity = g_intensity[0];
    v_depth = abs(g_viewPosition[0].z);
    gl_Position = u_projMatrix * (g_viewPosition[0] + vec4(offset * u_size2, 0.0, 0.0));
    EmitVertex();
}

void main()
{
    // The sprite always faces the camera: its corners are offset in view space.
    corner(vec2(-1.0, -1.0), vec2(0.0, 0.0));
    corner(vec2(1.0, -1.0), vec2(1.0, 0.0));
    corner(vec2(-1.0, 1.0), vec2(0.0, 1.0));
    corner(vec2(1.0, 1.0), vec2(1.0, 1.0));
    EndPrimitive();
}
