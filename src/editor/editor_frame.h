// Editor frame (being written): the interface frame with its four windows.
#pragma once

// False when the preview could not obtain "renderTarget": the main loop then ends.
bool drawEditorFrame();
