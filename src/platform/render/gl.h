#pragma once
// The OpenGL entry points the renderer calls. On the desktop libepoxy resolves them for either desktop
// OpenGL 3.3 or OpenGL ES 3.0; in the browser WebGL 2 is OpenGL ES 3.0, linked directly.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
