#include "editor/editor_frame.h"

bool drawEditorFrame() { return true; }
