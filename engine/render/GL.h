#pragma once
// The one place that includes the GLES2 headers, plus a debug helper for GL errors.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace e2d {

// Logs and clears pending GL errors; returns true when there were none. `where` names the caller.
bool checkGLError(const char* where);
// Drops errors left by earlier calls, so that a following check reports only its own.
void clearGLErrors();

}  // namespace e2d
