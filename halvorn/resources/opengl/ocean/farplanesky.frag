#version 330
uniform samplerCube u_tex;
uniform mat4 u_viewMatrix;
uniform mat4 u_projectionMatrix;
uniform mat4 u_inverseViewProjMatrix;
uniform float u_cameraAltitude;
uniform float u_width;
uniform float u_height;
uniform float u_farplaneDist;
uniform vec4 u_seaColour;
out vec4 fragColour;

void main()
{
    vec4 clip = vec4(2.0 * (gl_FragCoord.x - 0.5) / u_width - 1.0, 2.0 * (gl_FragCoord.y - 0.5) / u_height - 1.0, 1.0, 1.0);
    vec4 far = u_inverseViewProjMatrix * clip;
    vec3 I = normalize(far.xyz / far.w);
    bool sea;
    if (abs(I.y) < 1e-6) {
        sea = u_cameraAltitude < 0.0;
    } else {
        float waterdist = -u_cameraAltitude / I.y;
        if (u_cameraAltitude > 0.0)
            sea = waterdist > 0.0 && waterdist <= u_farplaneDist;
        else
            // Under water the sky shows only through a near stretch of surface.
            sea = !(waterdist > 0.0 && waterdist <= 60.0);
    }
    fragColour = sea ? vec4(u_seaColour.rgb, 1.0) : vec4(texture(u_tex, I).rgb, 1.0);
}
