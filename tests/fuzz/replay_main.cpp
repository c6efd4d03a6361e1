// Runs a fuzz target's entry point once on every file of the folders given:
// the seed corpus and the findings kept there, as a regression test in builds
// without libFuzzer. A fault aborts (the sanitizers report it). Plain C I/O:
// this file is compiled into every replay program.
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool readWhole(const std::string& path, std::vector<uint8_t>* bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes->clear();
    uint8_t block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes->insert(bytes->end(), block, block + got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        DIR* folder = opendir(argv[i]);
        if (!folder) {
            std::fprintf(stderr, "cannot open the folder %s\n", argv[i]);
            return 1;
        }
        std::vector<uint8_t> bytes;
        while (dirent* entry = readdir(folder)) {
            const std::string path = std::string(argv[i]) + "/" + entry->d_name;
            if (entry->d_type != DT_REG) continue;
            if (!readWhole(path, &bytes)) {
                std::fprintf(stderr, "cannot read %s\n", path.c_str());
                return 1;
            }
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++runs;
        }
        closedir(folder);
    }
    std::printf("%d inputs run\n", runs);
    return runs > 0 ? 0 : 1;
}
