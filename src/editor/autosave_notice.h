// The notice that another editor shares this folder's autosave: a small
// interface window of its own, "Shared Autosave", kept in the lower left
// corner of the client area, below where the value windows usually end and
// away from the preview image, drawn after the four windows so that it
// starts on top of them. Nothing is drawn until start-up
// sets the text. Its place is not written to "imgui.ini".
// Main thread; drawAutosaveNotice inside an interface frame.
#pragma once

void setAutosaveNotice(const char* text);
void drawAutosaveNotice();
