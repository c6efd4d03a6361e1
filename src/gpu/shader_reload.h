// Shaders and programs built again while the editor runs.
//
// A changed shader file is compiled into a new shader object; when that
// works it takes the place of the old one in the same record (a new file
// gets the next slot), and every program that names it is linked again. A
// changed program file is read and linked into a new program object that
// takes the place of the old one in the same slot under the same name, so
// the renderer's lookups by name find it with no other change. A new program
// file gets the next slot. Whatever fails keeps the last good object in use
// and sets the file's entry in the reload log (reload_log.h) to the message
// start-up would have shown; a good build clears it.
//
// Main thread, GL context current, after loadShaders succeeded.
#pragma once

// Rebuilds what "shaders/<fileName>" feeds; names that are no shader or
// program file are ignored. True when any GL object was replaced or added.
bool reloadShaderFile(const char* fileName);
