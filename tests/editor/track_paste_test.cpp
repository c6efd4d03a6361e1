// Where a paste takes its keyframes from: the copy kept here or the
// clipboard's text, and a text too long to read refused by its length.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "editor/track_edit.h"
#include "editor/track_state.h"

namespace {

ClipboardOffer offerOf(const std::string& text) {
    return {text.size(), text.empty() ? 0 : std::hash<std::string_view>()(text)};
}

TEST(TrackPaste, TheKeptCopyUnlessTheClipboardOffersOtherTextWithinTheCap) {
    const std::string ours = "0.00\t0.50000 ...\n";
    const std::string foreign = "Dear diary,\n";
    TrackState shared;  // the last copy went onto the clipboard
    shared.clipText = ours;
    shared.clipHash = offerOf(ours).hash;
    TrackState hereOnly = shared;  // the clipboard refused it, holding `foreign`
    hereOnly.clipHereOnly = true;
    hereOnly.foreignLength = foreign.size();
    hereOnly.foreignHash = offerOf(foreign).hash;
    const ClipboardOffer huge = {kMostPastedBytes + 1, 7};
    struct Case {
        const char* rule;
        ClipboardOffer offer;
        std::string offered;
        const TrackState* state;
        PasteSource source;
    };
    const Case cases[] = {
        {"an empty clipboard: the kept copy", {}, "", &shared, PasteSource::Kept},
        {"our own text back: the kept copy, exact times", offerOf(ours), ours, &shared, PasteSource::Kept},
        {"another program's text: read", offerOf(foreign), foreign, &shared, PasteSource::Clipboard},
        {"text over the cap: refused unread", huge, "", &shared, PasteSource::TooLong},
        {"a copy the clipboard refused: kept, not the text it still holds", offerOf(foreign), foreign, &hereOnly,
         PasteSource::Kept},
        {"... unless another copy came since", offerOf("1 2\n"), "1 2\n", &hereOnly, PasteSource::Clipboard},
        {"... even one over the cap, when the refused copy left that",
         huge, "", &hereOnly, PasteSource::TooLong},
    };
    for (const Case& c : cases) EXPECT_EQ((int)pasteSource(c.offer, c.offered, *c.state), (int)c.source) << c.rule;

    TrackState bigOwn = shared;  // a copy of many keyframes, longer than the cap
    bigOwn.clipText = std::string(kMostPastedBytes + 10, '1');
    bigOwn.clipHash = offerOf(bigOwn.clipText).hash;
    EXPECT_EQ(pasteSource(offerOf(bigOwn.clipText), "", bigOwn), PasteSource::Kept)
        << "our own copy back is pasted however long, known by its length and hash";

    TrackState bigForeign = hereOnly;  // the refused copy left a huge text on the clipboard
    bigForeign.foreignLength = huge.length;
    bigForeign.foreignHash = huge.hash;
    EXPECT_EQ(pasteSource(huge, "", bigForeign), PasteSource::Kept) << "the huge text it left is not read either";
}

}  // namespace
