// Fuzz target: any bytes as a script file. Loads them, saves the list, loads
// that text again and saves again; the two saved texts must be equal byte for
// byte (saving is a fixed point once a list has been through the format).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {

void loadFrom(const void* data, size_t size) {
    FILE* file = size ? fmemopen(const_cast<void*>(data), size, "rb") : tmpfile();
    if (!file) abort();
    loadScript(file);
    fclose(file);
}

std::string saved() {
    char* text = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&text, &size);
    if (!file || saveScript(file) != 0) abort();
    fclose(file);
    std::string result(text, size);
    free(text);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    loadFrom(data, size);
    std::string first = saved();
    loadFrom(first.data(), first.size());
    std::string second = saved();
    if (first != second) {
        fprintf(stderr, "saved texts differ:\n--- first\n%s\n--- second\n%s\n", first.c_str(), second.c_str());
        abort();
    }
    return 0;
}
