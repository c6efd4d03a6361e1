// The editor's keyframes against crashes and closed terminals, end to end:
// an edit reaches "script.autosave.txt" while the editor runs, so a kill
// loses nothing; Ctrl+S saves "script.txt" and the Track Window's top row
// says so, with a mark while the list differs from it; and an editor whose
// standard error is a pipe nobody reads survives a failed save (which is
// said there) and still writes its autosave at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"

namespace {

using e2e::Image;
using namespace editor_e2e;

// The buttons of the timeline window's keyframe row, left to right.
enum { kPrevious, kNext, kAdd, kDelete, kSave, kLoad, kKeyframeButtonCount };

// The top row's words in their own colours: the unsaved mark, and a message
// of the status line (what a save did), which the hints there never take.
const Colour kUnsaved = {255, 161, 41};
const Colour kMessage = {255, 204, 102};

// Pixels of `colour` in the Track Window's top rows (its controls, above the ruler).
int inTopRow(const Image& image, const Layout& layout, const Colour& colour) {
    const Rect& t = layout.track;
    const int bottom = trackParts(layout).ruler.y;
    int seen = 0;
    for (int y = t.y + 27; y < bottom; ++y)
        for (int x = t.x + 8; x < t.right() - 8; ++x) seen += near(image.at(x, y), colour, 12);
    return seen;
}

bool shows(const Image& image, const Layout& layout, const Colour& colour) {
    return inTopRow(image, layout, colour) >= 10;
}

size_t keyframesIn(const e2e::Scratch& s, const std::string& name) { return e2e::scriptTimes(s.read(name)).size(); }

bool waitForKeyframes(const e2e::Scratch& s, const std::string& name, size_t count) {
    return e2e::waitUntil([&] { return keyframesIn(s, name) == count; }, kFrameBound, 0.2);
}

TEST(AutosaveWhileEditing, AnEditSurvivesAKillAndCtrlSSavesWithItsConfirmation) {
    EditorRun run(3.0);
    std::string why;
    ASSERT_TRUE(run.start("", &why)) << why;
    EditorScreen& e = *run.e;
    const Layout& layout = run.layout;
    ASSERT_TRUE(e.waitForPicture([&](const Image& i) { return shows(i, layout, kUnsaved); }, kFrameBound))
        << "the two default keyframes are not the demo's script.txt: marked unsaved";
    std::vector<Rect> row = e.buttons(kKeyframeButtons);
    ASSERT_EQ(row.size(), (size_t)kKeyframeButtonCount);

    ASSERT_TRUE(e.click(row[kAdd], kFrameBound)) << e.why();
    EXPECT_TRUE(waitForKeyframes(run.s, "script.autosave.txt", 3)) << "the edit never reached the autosave";

    ASSERT_TRUE(run.x.focus(e.window()));
    ASSERT_TRUE(run.x.key("ctrl+s"));
    EXPECT_TRUE(waitForKeyframes(run.s, "script.txt", 3)) << "Ctrl+S saved no script.txt";
    Image image;
    EXPECT_TRUE(e.waitForPicture([&](const Image& i) { return shows(i, layout, kMessage) && !shows(i, layout, kUnsaved); },
                                 kFrameBound, &image))
        << "the save's line and no mark; said " << inTopRow(image, layout, kMessage) << ", unsaved "
        << inTopRow(image, layout, kUnsaved);

    ASSERT_TRUE(e.click(row[kAdd], kFrameBound)) << e.why();
    EXPECT_TRUE(e.waitForPicture([&](const Image& i) { return shows(i, layout, kUnsaved); }, kFrameBound))
        << "an edit after the save: marked again";
    ASSERT_TRUE(waitForKeyframes(run.s, "script.autosave.txt", 4)) << "the second edit never reached the autosave";

    run.p->kill();
    EXPECT_EQ(run.p->waitForExit(kExitBound), e2e::kSignalled);
    EXPECT_EQ(keyframesIn(run.s, "script.autosave.txt"), 4u) << run.s.read("script.autosave.txt");
    EXPECT_EQ(keyframesIn(run.s, "script.txt"), 3u) << "script.txt holds what Ctrl+S saved";
}

// Standard error and output a pipe whose reader is gone, as when the
// terminal that started the editor closed: every write there fails
// (SIGPIPE to a program that does not ignore it). The launcher keeps the
// program's own process id, so its window is found as usual.
const std::vector<std::string> kClosedPipe = {
    "env", "--default-signal=PIPE", "bash", "-c", "exec 2> >(exit 0) 1>&2; sleep 0.5; exec \"$0\" \"$@\""};

TEST(AutosaveWhileEditing, AClosedTerminalPipeCostsNoEdits) {
    e2e::XServer x;
    e2e::Scratch s(3.0);
    ASSERT_TRUE(x.ok()) << x.error();
    ASSERT_TRUE(s.ok()) << s.error();
    const Layout layout = compactLayout();
    s.write("imgui.ini", iniText(layout));
    // A folder in the script's place: "Save" fails and says why on standard error.
    s.remove("script.txt");
    ASSERT_EQ(mkdir(s.path("script.txt").c_str(), 0755), 0);
    e2e::Program p(x, s, {"-editor"}, {}, kClosedPipe);
    EditorScreen e(x, p, layout);
    ASSERT_TRUE(e.start(kStartBound)) << e.why();
    std::vector<Rect> row = e.buttons(kKeyframeButtons);
    ASSERT_EQ(row.size(), (size_t)kKeyframeButtonCount);
    ASSERT_TRUE(e.click(row[kAdd], kFrameBound)) << e.why();

    ASSERT_TRUE(e.click(row[kSave], kFrameBound)) << e.why();
    EXPECT_TRUE(e.waitForPicture([&](const Image& i) { return shows(i, layout, kMessage); }, kFrameBound))
        << "the failed save says why in the top row";
    ASSERT_TRUE(p.running()) << "a failed write to standard error ended the editor";

    ASSERT_TRUE(x.focus(e.window()));
    ASSERT_TRUE(x.key("Escape"));
    EXPECT_EQ(p.waitForExit(kExitBound), 0);
    EXPECT_EQ(keyframesIn(s, "script.autosave.txt"), 3u) << s.read("script.autosave.txt");
}

}  // namespace
