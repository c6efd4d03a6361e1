// The notice that another editor shares this folder's autosave: a small
// interface window of its own, "Shared Autosave", that opens over the lower
// right of the preview, where it covers no control, drawn after the four
// windows so that it starts on top of them; when the layout moves the
// preview, the notice goes with it. It can be moved and closed;
// closed, it stays closed for the run. Nothing is drawn until start-up sets
// the text. Its place is not written to "imgui.ini".
// Main thread; drawAutosaveNotice inside an interface frame.
#pragma once

void setAutosaveNotice(const char* text);
void drawAutosaveNotice();
