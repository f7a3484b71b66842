#version 330
// x: the raw sample, y: its time or depth.
layout(location = 0) in vec2 aPos;
uniform mat4 uModelViewProjection;
// (dynamic maximum, dynamic minimum, maximum intensity)
uniform vec3 uDynamic;

void main()
{
    float x = aPos.x;
    if (x < uDynamic.y)
        x = 0.0;
    else if (uDynamic.x < uDynamic.z)
        x = x * uDynamic.z / uDynamic.x;
    // Samples above the maximum land outside the pane.
    gl_Position = uModelViewProjection * vec4(x, aPos.y, 0.0, 1.0);
}
