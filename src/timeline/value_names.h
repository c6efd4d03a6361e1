// The names of the 18 values, shown by the editor's Track Window.
//
// loadValueNames reads a names file ("value-names.txt" in the working folder):
// one name a line, the first 18 lines count. A value without a name (the file
// missing or not a regular file, fewer lines, an empty line) is called
// "value N" with N its index, as in the README's table. Surrounding white
// space and a carriage return are dropped; a longer name is cut to fit
// kValueNameSize at a character boundary. Nothing is reported: the default
// names always work. Main thread; valueName stays valid until the next load.
#pragma once

enum { kValueNameSize = 40 };

void loadValueNames(const char* path);
// Name of value `index` (0..17); "" outside that range.
const char* valueName(int index);
