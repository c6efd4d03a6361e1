/*
 * Detects whether the interface's draw data differ from those last kept, by walking the data into
 * a flat byte copy. One walk serves both jobs: with old set it compares byte ranges at `at`
 * against the copy, and with old null it appends to out. drawDataChanged compares first, and
 * writes a fresh copy when there is no earlier copy or the two differ.
 */
#include "editor/interface_change.h"

#include <cstring>

namespace {

// Appends, or compares against the copy from `at` on: the same walk serves both.
struct Walk {
    const std::vector<unsigned char>* old;  // null while writing
    std::vector<unsigned char>* out;
    size_t at;
    bool same;

    void bytes(const void* data, size_t size) {
        if (old != nullptr) {
            // The length check comes before memcmp, so a shorter copy reads no further than its
            // end; once one range differs, later ranges are not compared, though at still
            // advances.
            same = same && at + size <= old->size() && std::memcmp(old->data() + at, data, size) == 0;
            at += size;
            return;
        }
        const unsigned char* from = static_cast<const unsigned char*>(data);
        out->insert(out->end(), from, from + size);
    }
    template <typename T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
};

void walkCommand(Walk* walk, const ImDrawCmd& cmd) {
    walk->value(cmd.ClipRect);
    walk->value(cmd.TextureId);
    walk->value(cmd.VtxOffset);
    walk->value(cmd.IdxOffset);
    walk->value(cmd.ElemCount);
    walk->value(cmd.UserCallback);
    walk->value(cmd.UserCallbackData);
}

void walkDrawData(Walk* walk, const ImDrawData& data) {
    walk->value(data.Valid);
    walk->value(data.DisplayPos);
    walk->value(data.DisplaySize);
    walk->value(data.FramebufferScale);
    walk->value(data.CmdListsCount);
    // A comparison stops walking lists once it has found a difference; a write keeps same true and
    // so walks them all.
    for (int n = 0; n < data.CmdListsCount && walk->same; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // The sizes go before the contents, so two frames whose bytes split differently into
        // vertices, indices or lists do not match.
        walk->value(list.VtxBuffer.Size);
        walk->value(list.IdxBuffer.Size);
        walk->value(list.CmdBuffer.Size);
        walk->bytes(list.VtxBuffer.Data, (size_t)list.VtxBuffer.Size * sizeof(ImDrawVert));
        walk->bytes(list.IdxBuffer.Data, (size_t)list.IdxBuffer.Size * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list.CmdBuffer) walkCommand(walk, cmd);
    }
}

}  // namespace

bool drawDataChanged(const ImDrawData& data, DrawDataCopy* last) {
    if (last->valid) {
        Walk compare = {&last->bytes, nullptr, 0, true};
        walkDrawData(&compare, data);
        // The copy must also have been used to its end, so data that are a prefix of the copy
        // still count as changed.
        if (compare.same && compare.at == last->bytes.size()) return false;
    }
    last->bytes.clear();
    Walk write = {nullptr, &last->bytes, 0, true};
    walkDrawData(&write, data);
    last->valid = true;
    return true;
}
