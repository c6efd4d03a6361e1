// Entry point of the GL suites: a private X server (Xvfb) for the whole run,
// the program's own main window on it (Mesa's software renderer) and the
// entry points loaded, exactly as start-up makes them. The window is gone
// before the process exits, as in the program, so the tables' exit-time
// releases run without a context.
#include <gtest/gtest.h>

#include <string>

#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "platform/window.h"
#include "private_display.h"

namespace {

class GLEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(startPrivateDisplay("1920x1080x24", &error)) << error;
        const char* failedStep = nullptr;
        ASSERT_TRUE(createMainWindow(WindowStyle::Editor, &failedStep)) << failedStep;
        ErrorText errorText = "";
        ASSERT_EQ(loadGLEntryPoints(errorText, kErrorTextSize), 0) << errorText;
    }

    void TearDown() override {
        destroyMainWindow();
        stopPrivateDisplay();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GLEnvironment);
    return RUN_ALL_TESTS();
}
