// The image decoder's reasons in plain words.
//
// stb_image names a failure with a short word of its own ("outofdata",
// "bad png sig"); plainImageFailure puts it into words a user reads ("the
// file ends early") and keeps the decoder's word after them in brackets, so
// that nothing it said is lost: "the file ends early (outofdata)". A word
// the table does not know is given as it is. Pure; any thread.
#pragma once
#include <string>

std::string plainImageFailure(const char* decoderWord);
