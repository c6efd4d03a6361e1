#include "gpu/gl_entry_points.h"

int loadGLEntryPoints(char*, unsigned) { return 0; }
