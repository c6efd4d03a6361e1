// Images under "textures/" decoded again while the editor runs.
//
// A changed PNG is decoded, premultiplied and mipmapped as at start-up into
// the same texture object under the same name, so every lookup finds the new
// picture; a new one gets the next entry while there is room. One that
// cannot be decoded keeps the old texture and sets the file's entry in the
// reload log (reload_log.h); a good decode clears it.
//
// Main thread, GL context current, after loadTextures succeeded.
#pragma once

// Decodes "textures/<fileName>" again; names that are no "*.png" are
// ignored. True when a texture was replaced or added.
bool reloadTextureFile(const char* fileName);
