/*
 * Checks that listing a folder copes with entries it cannot read. Each test builds its own scratch
 * folder, loads it into a text array and compares the count and the paths. The locked folder needs
 * a process without root rights, so that check may run in a forked child, which hands back its
 * answer as an exit code.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include "Core/TxtArray.h"
#include "ScratchFolder.h"

namespace {

// Runs check with the rights of an ordinary user: as root (who reads every folder) in a child
// process that has dropped to the unprivileged user 65534. Returns the check's answer.
bool AsOrdinaryUser(bool (*check)(const std::string&), const std::string& root) {
    if (geteuid() != 0) return check(root);
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The group is dropped first, because after setuid the process no longer has the right to
        // change it.
        bool ok = setgid(65534) == 0 && setuid(65534) == 0 && check(root);
        // _exit skips the destructors and stream flushing that belong to the parent, including its
        // scratch folder.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ListsOnlyTheOpenFolder(const std::string& root) {
    CTxtArray a;
    if (a.LoadFromDir(root.c_str(), 1, 1, "", 0, 0) != 1) return false;
    if (std::string(a.GetAtTxt(0)) != root + "/open/b.csv") return false;
    return CTxtArray::ScanFolderFiles((root + "/locked").c_str(), nullptr, 0, nullptr, nullptr) == 0;
}

}  // namespace

TEST(DirListingPosix, UnreadableFolderAddsNothing) {
    ScratchFolder dir;
    dir.Write("locked/a.csv", "x");
    dir.Write("open/b.csv", "x");
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.Path("open").c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.Path("locked").c_str(), 0), 0);
    EXPECT_TRUE(AsOrdinaryUser(ListsOnlyTheOpenFolder, dir.Path()));
}

TEST(DirListingPosix, BrokenLinkIsSkipped) {
    ScratchFolder dir;
    dir.Write("real.csv", "x");
    // The link's target is never created, so only real.csv counts.
    ASSERT_EQ(symlink(dir.Path("gone.csv").c_str(), dir.Path("dangling.csv").c_str()), 0);
    CTxtArray a;
    EXPECT_EQ(a.LoadFromDir(dir.Path().c_str(), 0, 0, "", 0, 0), 1);
    EXPECT_STREQ(a.GetAtTxt(0), dir.Path("real.csv").c_str());
}
