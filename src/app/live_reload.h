// Live editing: shaders and images saved while the editor runs show in the
// next frame, without a restart and without moving the playback position.
//
// startLiveReload watches "shaders/" and "textures/" (editor mode only: the
// player and a capture must draw what they started with). pollLiveReload,
// once per pass of the main loop between frames, takes the files saved since
// the last pass and builds each again (shader_reload.h, texture_reload.h);
// what fails lands in the reload log that the "Shader Log" window shows, and
// once on standard error. After any handled change the GPU resource
// generation moves on, so nothing shows a frame drawn with the old objects.
//
// Main thread, GL context current. A folder that cannot be watched is said
// once on standard error; the editor runs on without live editing.
#pragma once

void startLiveReload();
// Does nothing until startLiveReload ran.
void pollLiveReload();
