#version 120
uniform sampler2D tex;
uniform sampler2D texMask;
varying vec2 pictureCoord;
varying vec2 maskCoord;

void main()
{
    // The picture turns and slides under a fixed mask that cuts it to the dial.
    gl_FragColor = vec4(texture2D(tex, pictureCoord).rgb, texture2D(texMask, maskCoord).a);
}
