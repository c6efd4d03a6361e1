// The "Shader Log" window: what is still wrong with the shaders and images
// saved while the editor runs (the reload log, reload_log.h), one entry per
// file, a driver's log with "file:line:" first. Drawn after the four editor
// windows, only while the log has entries; it opens over the lower left of
// the preview, where it covers no control, and can be moved (for as long as
// it stays open) and closed (until the log changes). "Copy" puts the whole
// log on the clipboard, for pasting the driver's message elsewhere. Its place
// is not written to "imgui.ini".
// Main thread, inside the editor's interface frame.
#pragma once
#include <string>

void drawShaderLogWindow();
// The log as the window shows it: the entries apart by a blank line.
std::string shaderLogText();
