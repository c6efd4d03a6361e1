// How an editor session ends, end to end: after an edit made with the
// pointer, every way a run can end writes the autosave with that edit in it;
// and a second editor in the same folder tells the user that the two share
// the autosave. The edits of the sessions differ where the result is the
// same list: "Add Keyframe" alone, followed by "Delete Keyframe" on the first
// keyframe (which does nothing), or two adds undone and one redone.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"
#include "file_text.h"

namespace {

using e2e::Image;
using namespace editor_e2e;

// The buttons of the timeline window's keyframe row, left to right.
enum { kPrevious, kNext, kAdd, kDelete, kSave, kLoad, kKeyframeButtonCount };

// Half a grab's travel is 73 pixels: values read from the screen are good to about 0.01.
const float kValueTolerance = 0.02f;

enum class End { Escape, CloseRequest, Interrupt, Terminate, HangUp, ServerKilled };

void endSession(EditorRun& run, End end) {
    switch (end) {
    case End::Escape:
        ASSERT_TRUE(run.x.focus(run.e->window()));
        ASSERT_TRUE(run.x.key("Escape"));
        break;
    case End::CloseRequest: ASSERT_TRUE(run.x.requestClose(run.e->window())); break;
    case End::Interrupt: ASSERT_EQ(kill(run.p->pid(), SIGINT), 0); break;
    case End::Terminate: ASSERT_EQ(kill(run.p->pid(), SIGTERM), 0); break;
    case End::HangUp: ASSERT_EQ(kill(run.p->pid(), SIGHUP), 0); break;
    case End::ServerKilled:
        run.e.reset();  // the test's own connection goes first
        run.x.kill();
        break;
    }
}

// Each edit leaves the default list with one keyframe more, the one "Add
// Keyframe" inserts at half the music's length.
enum class Edit {
    Add,
    AddThenDeleteOnTheFirst,  // the selection stays on the first keyframe, which is never deleted
    AddAddUndoUndoRedo,       // Ctrl+Z twice, Ctrl+Shift+Z once: the first add's list
};

void makeEdit(EditorRun& run, Edit edit) {
    EditorScreen& e = *run.e;
    std::vector<Rect> row = e.buttons(kKeyframeButtons);
    ASSERT_EQ(row.size(), (size_t)kKeyframeButtonCount) << "Previous, Next, Add, Delete, Save, Load";
    ASSERT_TRUE(e.click(row[kAdd], kFrameBound)) << e.why();
    if (edit == Edit::AddThenDeleteOnTheFirst) {
        ASSERT_TRUE(e.click(row[kDelete], kFrameBound)) << e.why();
    }
    if (edit == Edit::AddAddUndoUndoRedo) {
        ASSERT_TRUE(e.click(row[kAdd], kFrameBound)) << e.why();
        // They act in the program's next frame, before a later key or close would.
        ASSERT_TRUE(run.x.focus(e.window()));
        ASSERT_TRUE(run.x.key("ctrl+z ctrl+z ctrl+shift+z"));
    }
}

// With the default list every slider of both value windows shows 0.5. After
// the edit, whatever ends the run, the autosave holds three keyframes, the
// one added at half the length; only Save writes "script.txt", and the window
// placement the run started with is still in "imgui.ini".
TEST(SessionEnd, EveryEndAfterAnEditWritesTheEditToTheAutosave) {
    struct Case {
        const char* name;
        End end;
        Edit edit;
        const char* said;  // on standard error
    } cases[] = {
        {"Escape", End::Escape, Edit::AddAddUndoUndoRedo, ""},
        {"close button", End::CloseRequest, Edit::AddThenDeleteOnTheFirst, ""},
        {"SIGINT", End::Interrupt, Edit::Add, ""},
        {"SIGTERM", End::Terminate, Edit::Add, ""},
        {"SIGHUP: the terminal closed", End::HangUp, Edit::Add, ""},
        {"the X server killed", End::ServerKilled, Edit::Add, "the connection to the display was lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(3.0);
        const std::string demoScript = run.s.read("script.txt");
        std::string why;
        ASSERT_TRUE(run.startPaused("", &why)) << why;
        const Image shown = run.e->picture();
        for (int i = 0; i < 18; ++i) {
            EXPECT_NEAR(EditorScreen::valueOf(shown, valueSlider(run.layout.keyframeValues, i)), 0.5f,
                        kValueTolerance)
                << "keyframe value " << i;
            EXPECT_NEAR(EditorScreen::valueOf(shown, valueSlider(run.layout.currentValues, i)), 0.5f,
                        kValueTolerance)
                << "current value " << i;
        }
        makeEdit(run, c.edit);
        if (HasFatalFailure()) return;

        endSession(run, c.end);
        EXPECT_EQ(run.p->waitForExit(kExitBound), 0) << run.p->errors();
        EXPECT_TRUE(contains(run.p->errors(), c.said)) << run.p->errors();
        const std::string autosave = run.s.read("script.autosave.txt");
        std::vector<float> times = e2e::scriptTimes(autosave);
        ASSERT_EQ(times.size(), 3u) << autosave;
        EXPECT_NEAR(times[2], 3.0f, 0.1f) << "the last keyframe sits at the music's length";
        EXPECT_EQ(autosave, scriptOf({{0.0f, 0.5f}, {times[2] * 0.5f, 0.5f}, {times[2], 0.5f}}));
        EXPECT_EQ(run.s.read("script.txt"), demoScript) << "only Save writes script.txt";
        EXPECT_TRUE(contains(run.s.read("imgui.ini"), "[Window][Timeline Window]\nPos=10,10\nSize=520,150\n"))
            << run.s.read("imgui.ini");
    }
}

// The notice window's title bar, searched up a column near the preview
// window's lower right, below its image, where the notice opens.
bool showsNotice(const Image& image, const Rect& preview) {
    const int x = preview.right() - 8 - 20;
    for (int y = preview.bottom() - 9; y > preview.bottom() - 160 && y >= 0; --y) {
        Image::Pixel pixel = image.at(x, y);
        if (near(pixel, shade::kTitle, 4) || near(pixel, shade::kTitleActive, 4)) return true;
    }
    return false;
}

// The first editor holds the folder's autosave; the second one says so on
// standard error and in a window of its own; both still write it at the end.
TEST(SharedAutosave, ASecondEditorInTheFolderSaysSo) {
    EditorRun first(3.0);
    std::string why;
    ASSERT_TRUE(first.start("", &why)) << why;
    // Read now: the second editor's window will cover the first one's.
    const Rect preview = first.layout.preview;
    EXPECT_FALSE(showsNotice(first.e->picture(), preview)) << "no notice in the first";

    e2e::Program second(first.x, first.s, {"-editor"});
    const std::string said = "Another editor (process " + std::to_string(first.p->pid()) +
                             ") is working in this folder. Both write \"script.autosave.txt\" when they end: the "
                             "last one to quit wins.";
    // Said at the end of its start-up, before its first frame.
    EXPECT_TRUE(e2e::waitUntil([&] { return contains(second.errors(), said) || !second.running(); }, kStartBound))
        << second.errors();
    EXPECT_TRUE(contains(second.errors(), said)) << second.errors();
    EditorScreen secondScreen(first.x, second, first.layout);
    ASSERT_TRUE(secondScreen.start(kFrameBound)) << secondScreen.why();
    EXPECT_TRUE(secondScreen.waitForPicture([&](const Image& i) { return showsNotice(i, preview); }, kFrameBound))
        << "the notice in the second editor";
    EXPECT_FALSE(contains(first.p->errors(), "Another editor")) << first.p->errors();

    ASSERT_TRUE(first.x.focus(secondScreen.window()));
    ASSERT_TRUE(first.x.key("Escape"));
    EXPECT_EQ(second.waitForExit(kExitBound), 0) << second.errors();
    ASSERT_TRUE(first.x.focus(first.e->window()));
    ASSERT_TRUE(first.x.key("Escape"));
    EXPECT_EQ(first.p->waitForExit(kExitBound), 0) << first.p->errors();
    EXPECT_EQ(e2e::scriptTimes(first.s.read("script.autosave.txt")).size(), 2u);

    // Once both have ended, a new editor holds the folder alone.
    e2e::Program third(first.x, first.s, {"-editor"});
    ASSERT_NE(third.waitForWindow(kFrameBound), 0u) << third.errors();
    EXPECT_FALSE(contains(third.errors(), "Another editor")) << third.errors();
}

}  // namespace
