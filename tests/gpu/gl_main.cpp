// Entry point of the GL suites: a private X server (Xvfb) for the whole run,
// the program's own main window on it (Mesa's software renderer) and the
// entry points loaded, exactly as start-up makes them. The window is gone
// before the process exits, as in the program, so the tables' exit-time
// releases run without a context.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "platform/window.h"

namespace {

class PrivateDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        server = fork();
        ASSERT_GE(server, 0);
        if (server == 0) {
            // The server goes with this process, even when a test crashes it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            FILE* quiet = freopen("/dev/null", "w", stderr);
            (void)quiet;
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display number it chose once it accepts clients.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);

        const char* failedStep = nullptr;
        ASSERT_TRUE(createMainWindow(WindowStyle::Editor, &failedStep)) << failedStep;
        ErrorText errorText = "";
        ASSERT_EQ(loadGLEntryPoints(errorText, kErrorTextSize), 0) << errorText;
    }

    void TearDown() override {
        destroyMainWindow();
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

private:
    pid_t server = -1;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PrivateDisplay);
    return RUN_ALL_TESTS();
}
