// The "Shader Log" window: what is still wrong with the shaders and images
// saved while the editor runs (the reload log, reload_log.h), one entry per
// file in the text start-up would have shown for it. Drawn after the four
// editor windows, only while the log has entries; "Copy" puts the whole log
// on the clipboard, for pasting the driver's message elsewhere.
// Main thread, inside the editor's interface frame.
#pragma once
#include <string>

void drawShaderLogWindow();
// The log as the window shows it: the entries apart by a blank line.
std::string shaderLogText();
