// Saving and loading script files by name: backups, links, permissions, and
// paths that are no regular file. Every save runs in a child process, as root
// or as an unprivileged user, so permission rows hold even when tests run as root.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "timeline/pending_values.h"
#include "timeline/script_file.h"
#include "timeline_fixture.h"
#include "file_text.h"

namespace {

const uid_t kUser = 65534;  // an unprivileged uid that owns nothing else here
// A short script text that stands as the earlier contents of a file before a save.
const std::string kOld = "1\n3.00\t0.25000 0.25000\n";

// Binary mode writes the bytes unchanged, with no newline translation.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// lstat, so a dangling link or any link still counts as present.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// lstat does not follow a link; on failure the test fails and a zeroed stat comes back.
struct stat statOf(const std::string& path) {
    struct stat st = {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The text the list below saves to.
std::string expectedText() {
    // The current list is saved into an anonymous temporary file, ftell gives its size, and after
    // rewind the bytes are read back. This is the text every successful save must produce.
    FILE* f = tmpfile();
    saveScript(f);
    std::string text(ftell(f), '\0');
    rewind(f);
    EXPECT_EQ(fread(&text[0], 1, text.size(), f), text.size());
    fclose(f);
    return text;
}

// Runs saveScriptFile in a child, as root or as kUser; true when it reported success.
bool saveInChild(const std::string& path, bool asUser, rlim_t fileSizeLimit = RLIM_INFINITY) {
    pid_t child = fork();
    if (child == 0) {
        // setuid comes last because once root is dropped the process could no longer change its
        // groups or gid; exit code 3 marks that failure.
        if (asUser && (setgroups(0, nullptr) != 0 || setgid(kUser) != 0 || setuid(kUser) != 0)) _exit(3);
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of killing
        // the child, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        int result = saveScriptFile(path.c_str(), &why);
        // Exit code 4 marks a failed save that left the reason empty.
        if (result != 0 && why.empty()) _exit(4);  // a failure always says why
        _exit(result == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3) << "the child could not drop root";
    EXPECT_NE(WEXITSTATUS(status), 4) << "a failed save gave no reason";
    // True only for a normal exit with status 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ScriptSaveOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // Only root can chown files to other owners for the rows below.
        if (geteuid() != 0) GTEST_FAIL() << "these rows need root to make files of other owners";
        char pattern[] = "/tmp/script-save-XXXXXX";
        dir = mkdtemp(pattern);
        // The folder belongs to kUser, so a child running as kUser may create and rename files in
        // it.
        ASSERT_EQ(chown(dir.c_str(), kUser, kUser), 0);
        path = dir + "/script.txt";
        // Enough keyframes that a 4 KiB size limit cuts the write short.
        timeLine.keyframes.clear();
        // A hundred keyframes make the saved text larger than the 4096-byte limit some rows set.
        for (int i = 0; i < 100; ++i) timeLine.keyframes.push_back(keyAt((float)i, 0.75f));
    }
    // u+w first, so folders a row left at 0555 can be emptied and removed.
    void TearDown() override { (void)system(("chmod -R u+w " + dir + "; rm -rf " + dir).c_str()); }
    std::string dir, path;
};

// What the backup holds after a row's save.
enum class Backup {
    None,          // no backup file
    ReplacedBytes, // byte for byte what the saved file held before
    Older,         // the older backup the row made, untouched
};
// The text of a backup that existed before the row's save.
const std::string kOlder = "older";

// A row: how the folder is prepared, who saves, then what must hold.
struct SaveCase {
    const char* rule;
    std::function<void(const std::string& dir, const std::string& path)> prepare;
    // Whether the child drops to kUser before saving; false saves as root.
    bool asUser;
    // RLIMIT_FSIZE for the child; 4096 cuts the 100-keyframe text short.
    rlim_t fileSizeLimit;
    bool succeeds;
    const char* written;  // file that must hold the new text, or its old bytes when the save fails
    // Relative to the folder; nullptr skips every backup check for the row.
    const char* backup;   // where the backup of `written` is
    Backup holds;
};

// Writes the text, then sets the mode and gives both the uid and gid to owner.
void oldFile(const std::string& path, mode_t mode, uid_t owner, const std::string& text = kOld) {
    writeFile(path, text);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    EXPECT_EQ(chown(path.c_str(), owner, owner), 0);
}

// Larger than the 4 KiB limit of the rows that cut writes short.
const std::string kLongOld = std::string(6000, '7') + "\n";

// stat follows links; the same device and inode mean two names of one file.
bool sameInode(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

TEST_F(ScriptSaveOnDisk, SaveKeepsTheReplacedFileAndWhatAPlainWriteWouldKeep) {
    const rlim_t none = RLIM_INFINITY;
    const SaveCase cases[] = {
        {"a new file: written, no backup", [](auto&, auto&) {}, true, none, true, "script.txt", "script.txt.bak",
         Backup::None},
        {"an old file: replaced, kept as .bak", [](auto&, auto& p) { oldFile(p, 0640, kUser); }, true, none, true,
         "script.txt", "script.txt.bak", Backup::ReplacedBytes},
        {"an older backup is replaced by the file just replaced",
         [](auto&, auto& p) { oldFile(p, 0644, kUser); writeFile(p + ".bak", kOlder); }, true, none, true,
         "script.txt", "script.txt.bak", Backup::ReplacedBytes},
        {"a backup that is a second name of the file becomes a file of its own",
         [](auto&, auto& p) { oldFile(p, 0644, kUser); EXPECT_EQ(link(p.c_str(), (p + ".bak").c_str()), 0); }, true,
         none, true, "script.txt", "script.txt.bak", Backup::ReplacedBytes},
        {"a link stays a link; its target is written and backed up beside it",
         [](auto& d, auto& p) {
             // The link target is relative, so it resolves inside the row's folder.
             mkdir((d + "/real").c_str(), 0777);
             EXPECT_EQ(chown((d + "/real").c_str(), kUser, kUser), 0);
             oldFile(d + "/real/kept.txt", 0644, kUser);
             EXPECT_EQ(symlink("real/kept.txt", p.c_str()), 0);
         },
         true, none, true, "real/kept.txt", "real/kept.txt.bak", Backup::ReplacedBytes},
        {"a dangling link creates its target", [](auto&, auto& p) { EXPECT_EQ(symlink("made.txt", p.c_str()), 0); },
         true, none, true, "made.txt", "made.txt.bak", Backup::None},
        {"a file of another owner keeps its owner (root saves)", [](auto&, auto& p) { oldFile(p, 0604, 4321); }, false,
         none, true, "script.txt", "script.txt.bak", Backup::ReplacedBytes},
        {"a writable file of another owner is rewritten in place, keeping its owner, after a backup copy",
         [](auto&, auto& p) { oldFile(p, 0666, 4321); }, true, none, true, "script.txt", "script.txt.bak",
         Backup::ReplacedBytes},
        {"rewritten in place over a backup that is a second name of the file: the backup becomes a copy",
         [](auto&, auto& p) { oldFile(p, 0666, 4321); EXPECT_EQ(link(p.c_str(), (p + ".bak").c_str()), 0); }, true,
         none, true, "script.txt", "script.txt.bak", Backup::ReplacedBytes},
        {"a read-only folder with a writable file and a writable backup: the backup rewritten, then the file",
         [](auto& d, auto& p) {
             oldFile(p, 0644, kUser);
             oldFile(p + ".bak", 0644, kUser, kOlder);
             // A 0555 folder lets no new file or rename in, so only rewriting existing files in
             // place is possible.
             chmod(d.c_str(), 0555);
         },
         true, none, true, "script.txt", "script.txt.bak", Backup::ReplacedBytes},
        {"a read-only folder with a writable file and no backup: refused, since no copy can be kept",
         [](auto& d, auto& p) { oldFile(p, 0644, kUser); chmod(d.c_str(), 0555); }, true, none, false, "script.txt",
         "script.txt.bak", Backup::None},
        {"a read-only folder whose backup is a second name of the file: refused, nothing truncated",
         [](auto& d, auto& p) {
             oldFile(p, 0644, kUser);
             EXPECT_EQ(link(p.c_str(), (p + ".bak").c_str()), 0);
             chmod(d.c_str(), 0555);
         },
         true, none, false, "script.txt", nullptr, Backup::None},
        {"a read-only folder without the file: refused", [](auto& d, auto&) { chmod(d.c_str(), 0555); }, true, none,
         false, nullptr, nullptr, Backup::None},
        {"a file its user may not write: refused, nothing touched",
         [](auto&, auto& p) { oldFile(p, 0444, kUser); writeFile(p + ".bak", kOlder); }, true, none, false,
         "script.txt", "script.txt.bak", Backup::Older},
        {"an unreadable, unwritable file: refused, nothing touched", [](auto&, auto& p) { oldFile(p, 0000, kUser); },
         true, none, false, "script.txt", "script.txt.bak", Backup::None},
        {"a write cut short (full disk): the old file and its backup stay as they were",
         [](auto&, auto& p) { oldFile(p, 0644, kUser); writeFile(p + ".bak", kOlder); }, true, 4096, false,
         "script.txt", "script.txt.bak", Backup::Older},
        {"a write cut short in place: the backup holds the old bytes",
         [](auto& d, auto& p) {
             oldFile(p, 0644, kUser);
             // An empty but existing backup that an in-place save can rewrite.
             oldFile(p + ".bak", 0644, kUser, "");
             chmod(d.c_str(), 0555);
         },
         true, 4096, false, nullptr, "script.txt.bak", Backup::ReplacedBytes},
        {"a backup copy cut short in place: refused before the file is touched",
         [](auto& d, auto& p) {
             // kLongOld is 6000 bytes, so copying it into the backup hits the 4096 limit before
             // the file itself is touched.
             oldFile(p, 0644, kUser, kLongOld);
             oldFile(p + ".bak", 0644, kUser, kOlder);
             chmod(d.c_str(), 0555);
         },
         true, 4096, false, "script.txt", nullptr, Backup::None},
        {"a directory in the file's place: refused, left alone",
         [](auto&, auto& p) { mkdir(p.c_str(), 0777); }, true, none, false, nullptr,
         nullptr, Backup::None},
    };
    // Built once in the parent from the same list that each child saves.
    const std::string text = expectedText();
    for (const SaveCase& c : cases) {
        (void)system(("chmod -R u+w " + dir + "; rm -rf " + dir + "/*").c_str());
        chmod(dir.c_str(), 0755);
        c.prepare(dir, path);
        struct stat link = {};
        // Recorded before the save, so the check below can require that a link is still a link.
        bool wasLink = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        struct stat before = {};
        // stat follows a link, so for a linked row this describes the target file.
        bool hadFile = stat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode);
        const std::string written = c.written ? dir + "/" + c.written : "";
        const std::string backup = c.backup ? dir + "/" + c.backup : "";
        // Root reads whatever the modes say.
        const std::string oldBytes = c.written ? fileText(written) : "";
        // Recorded before the save, so a row that starts with a hard-linked backup is not held to
        // the separate-file check.
        const bool backupWasSecondName = c.backup && c.written && sameInode(written, backup);

        EXPECT_EQ(saveInChild(path, c.asUser, c.fileSizeLimit), c.succeeds) << c.rule;

        if (c.written) {
            // On failure the file must hold exactly its old bytes, not a partial write.
            EXPECT_EQ(fileText(written), c.succeeds ? text : oldBytes) << c.rule;
            // Mode, owner and group are compared only when a regular file existed to keep them.
            if (hadFile) {
                struct stat after = statOf(written);
                EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << c.rule << ": the mode stays";
                EXPECT_EQ(after.st_uid, before.st_uid) << c.rule << ": the owner stays";
                EXPECT_EQ(after.st_gid, before.st_gid) << c.rule << ": the group stays";
            }
        }
        if (wasLink) {
            EXPECT_TRUE(S_ISLNK(statOf(path).st_mode)) << c.rule << ": the link stays a link";
        }
        if (c.backup) {
            switch (c.holds) {
            case Backup::None: EXPECT_FALSE(exists(backup)) << c.rule << ": no backup"; break;
            case Backup::ReplacedBytes:
                // When the row names no written file, oldBytes is empty, and the backup is
                // compared with kOld, the text oldFile wrote.
                EXPECT_EQ(fileText(backup), c.written ? oldBytes : kOld) << c.rule << ": the backup holds the replaced bytes";
                break;
            case Backup::Older: EXPECT_EQ(fileText(backup), kOlder) << c.rule << ": the older backup is left alone"; break;
            }
            if (c.written && !backupWasSecondName) {
                EXPECT_FALSE(sameInode(written, backup)) << c.rule << ": the backup is no second name of the file";
            }
        }
        // grep -q . succeeds only when find printed a name, so a nonzero status means no .tmp file
        // remains.
        std::string leftovers = "find " + dir + " -name '*.tmp' | grep -q .";
        EXPECT_NE(system(leftovers.c_str()), 0) << c.rule << ": no temporary file is left behind";
    }
}

// The order a user meets: a save refused while the file was read-only, then,
// the file writable again in a folder that takes no new file, a save in
// place. Both the new text and the old bytes are kept.
TEST_F(ScriptSaveOnDisk, ARefusedSaveThenAnInPlaceSaveKeepsBoth) {
    oldFile(path, 0444, kUser);
    oldFile(path + ".bak", 0644, kUser, kOlder);
    EXPECT_FALSE(saveInChild(path, true));
    // A refused save must not have left the backup as a hard link to the file, because the later
    // in-place save would then overwrite both.
    EXPECT_FALSE(sameInode(path, path + ".bak")) << "the refused save made the backup a second name of the file";

    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    // The file is writable again but the folder takes no new file, so only an in-place save can
    // succeed.
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    EXPECT_TRUE(saveInChild(path, true));
    EXPECT_EQ(fileText(path), expectedText());
    // The backup holds kOld because the refused save left the file's bytes untouched.
    EXPECT_EQ(fileText(path + ".bak"), kOld);
}

TEST_F(ScriptSaveOnDisk, AWriteCutShortAtTheFirstSaveLeavesNoFile) {
    // A 64-byte limit on a first save with no earlier file.
    EXPECT_FALSE(saveInChild(path, true, 64));
    EXPECT_FALSE(exists(path)) << "no half-written script takes the name";
}

TEST_F(ScriptSaveOnDisk, LoadTakesRegularFilesAndLinksToThemOnly) {
    writeFile(dir + "/real.txt", "1\n7.00\t0.25000\n");
    // A relative link target, resolved inside the folder.
    symlink("real.txt", (dir + "/link.txt").c_str());
    mkdir((dir + "/folder.txt").c_str(), 0777);
    mkfifo((dir + "/pipe.txt").c_str(), 0666);  // no writer: opening it blocking would hang
    const struct {
        const char* name;
        bool loads;
    } cases[] = {{"real.txt", true}, {"link.txt", true}, {"folder.txt", false}, {"pipe.txt", false}, {"none.txt", false}};
    for (const auto& c : cases) {
        // A two-keyframe list with index 1 selected, to show what a failed load must leave.
        setList({keyAt(1), keyAt(2)}, 1);
        std::string why;
        EXPECT_EQ(loadScriptFile((dir + "/" + c.name).c_str(), &why), c.loads) << c.name;
        if (c.loads) {
            ASSERT_EQ(keyCount(), 1) << c.name;
            EXPECT_EQ(timeLine.keyframes[0].time, 7.0f) << c.name;
        } else {
            EXPECT_EQ(keyCount(), 2) << c.name << ": the list stays as it was";
            EXPECT_FALSE(why.empty()) << c.name;
        }
        // After a load the selection index is unchanged, even though the loaded list holds one
        // keyframe.
        EXPECT_EQ(currentKeyframe, 1) << c.name;
    }
}

// Saving and loading leave the MIDI thread's parked values (and with them
// the undo history) alone: the editor applies them before it saves or loads.
TEST_F(ScriptSaveOnDisk, SaveAndLoadLeaveParkedValuesToTheCaller) {
    setList({keyAt(0), keyAt(5)}, 1);
    // Value 3 of the current keyframe is parked at 0.125 while the list still holds 0.5.
    postPendingValue(3, 0.125f);  // as the MIDI thread does after the frame's apply
    ASSERT_EQ(saveScriptFile(path.c_str()), 0);
    // The saved text holds 0.5 for value 3, so the save did not apply the parked value.
    EXPECT_NE(fileText(path).find("\t0.50000 0.50000 0.50000 0.50000 0.50000"), std::string::npos) << fileText(path);
    EXPECT_TRUE(loadScriptFile(path.c_str()));
    EXPECT_EQ(timeLine.keyframes[1].values[3], 0.5f) << "the load applied the parked value";
    // The parked value survives the save and the load and is applied only here.
    applyPendingValues();
    EXPECT_EQ(timeLine.keyframes[1].values[3], 0.125f) << "the value is still parked for the caller";
}

}  // namespace
