/*
 * Sends lines of three levels through the log and checks which of them reach stderr and which
 * reach a real file in a scratch folder. The log file and the verbose flag belong to the whole
 * process, not to a test object, so the fixture resets both after each test. File contents are
 * read back only once the log has been pointed away from the file.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bk {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, not as an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A line of each level, and what reached stderr.
std::string logEachLevel(const std::string& tag) {
    // Only one stderr capture can be open at a time, so callers must not hold one of their own.
    testing::internal::CaptureStderr();
    logDebug("health: 7.5 " + tag);
    logLine("renderer: llvmpipe " + tag);
    logWarning("store: cannot save " + tag);
    return testing::internal::GetCapturedStderr();
}

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("BK_TEST_TMP");
        // One folder a test: ctest runs the tests of this file side by side.
        const char* test = testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::path(env && *env ? env : testing::TempDir().c_str()) /
              ("log-test-" + std::string(test));
        // Clears what a run that died before TearDown may have left, which would otherwise look
        // like an earlier log.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        openLogFile({});
        setLogVerbose(false);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(LogTest, TheTerminalGetsWarningsOnlyUnlessVerbose) {
    EXPECT_EQ(logEachLevel("a"), "warning: store: cannot save a\n");
    setLogVerbose(true);
    EXPECT_EQ(logEachLevel("b"),
              "health: 7.5 b\nrenderer: llvmpipe b\nwarning: store: cannot save b\n");
}

TEST_F(LogTest, TheFileGetsEveryLineStampedAndKeepsTheLastRunsBesideIt) {
    const fs::path file = dir / "brawlkin.log";
    openLogFile(file);
    logEachLevel("first");
    // Opening the same path again acts as the next run: the "first" lines move to brawlkin.log.old
    // and the file starts afresh.
    openLogFile(file);
    logEachLevel("second");
    openLogFile({});
    const std::string now = readAll(file), old = readAll(file.string() + ".old");
    for (const char* line :
         {"health: 7.5 second", "renderer: llvmpipe second", "warning: store: cannot save second"})
        EXPECT_NE(now.find(line), std::string::npos) << now;
    EXPECT_EQ(now.find("first"), std::string::npos) << now;
    EXPECT_NE(old.find("warning: store: cannot save first"), std::string::npos) << old;
    // "YYYY-MM-DD HH:MM:SS line"
    ASSERT_GT(now.size(), 20u);
    EXPECT_EQ(now[4], '-');
    EXPECT_EQ(now[13], ':');
    // An exact match: a read bit for the group or others would fail it too.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LogTest, ALogFileThatCannotBeWrittenIsOneWarning) {
    testing::internal::CaptureStderr();
    openLogFile(dir / "no-such-folder" / "brawlkin.log");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("warning: log: cannot write"), std::string::npos) << err;
}

} // namespace
} // namespace bk
