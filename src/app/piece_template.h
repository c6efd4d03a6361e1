// Where `-new` finds the shipped demo's files a new piece starts from: its
// shaders, its textures and its value names.
//
// A folder counts when it holds "shaders/main.gprg". Looked for in order:
// "demo" beside the program's own folder (the repository's build, as
// run.sh makes it: build/particle-demo beside demo/), then the demo folder
// of the source tree the program was built from (a build folder made
// elsewhere). Main thread.
#pragma once
#include <string>

// The folder, or "" with the places looked at in `looked` (one a line).
std::string findDemoFolder(std::string* looked);
// Whether `folder` holds the demo's files.
bool isDemoFolder(const std::string& folder);
