// A scratch working directory for one test: made under /tmp, entered, and
// removed with everything in it (after going back) when the test ends. The
// loaders read "shaders/" and "textures/" relative to the working directory.
#pragma once
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class ScratchDir {
public:
    ScratchDir() {
        char here[4096];
        if (getcwd(here, sizeof here)) previous = here;
        char pattern[] = "/tmp/pd-gpu-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
        if (path.empty() || chdir(path.c_str()) != 0) abort();
    }
    ~ScratchDir() {
        if (!previous.empty() && chdir(previous.c_str()) != 0) return;
        nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Writes `size` bytes of `bytes` to `name` (relative), making its folder.
    static bool write(const std::string& name, const void* bytes, size_t size) {
        size_t slash = name.rfind('/');
        if (slash != std::string::npos) mkdir(name.substr(0, slash).c_str(), 0755);
        FILE* f = fopen(name.c_str(), "wb");
        if (!f) return false;
        bool ok = fwrite(bytes, 1, size, f) == size;
        return fclose(f) == 0 && ok;
    }
    static bool write(const std::string& name, const std::string& text) {
        return write(name, text.data(), text.size());
    }

    std::string path;

private:
    static int removeEntry(const char* entry, const struct stat*, int, struct FTW*) {
        remove(entry);
        return 0;
    }
    std::string previous;
};
