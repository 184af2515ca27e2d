/*
 * Checks which web addresses may be opened and how they are handed to the opener program. Real
 * child processes are used: a small recording script shows which arguments arrive, and files that
 * must not appear show that nothing else ran. The opener is a setting shared by the whole process,
 * so the fixture clears it after each test. The program runs on its own, which is why results are
 * polled for or given time to show up.
 */
#include "platform/services/WebLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/LogCapture.h"

namespace bk {
namespace {

namespace fs = std::filesystem;

// Removes what an earlier run left under the same name, so that a file found there later was made
// by this run.
fs::path scratch(const std::string& name) {
    const char* tmp = std::getenv("BK_TEST_TMP");
    fs::path dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / "weblink";
    fs::create_directories(dir);
    fs::path p = dir / name;
    fs::remove(p);
    return p;
}

// What the opener wrote, once it has (it runs on its own).
std::string waitFor(const fs::path& p) {
    // Waits up to 500 x 10 ms, about 5 seconds. The size is checked too, because a shell creates
    // the target of a redirection before anything is written to it.
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(p) && fs::file_size(p) > 0) {
            std::ifstream in(p);
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Returned instead of failing here, so that the caller's comparison prints it as the reason.
    return "(the opener never ran)";
}

struct WebLinkTest : ::testing::Test {
    void TearDown() override { WebLink::setOpener({}); }
};

TEST_F(WebLinkTest, OnlyHttpAndHttpsAddressesWithAHostAreAllowed) {
    struct Case {
        const char* address;
        bool allowed;
    };
    // The refused ones cover an empty host, other schemes, a blank or line break at any place, and
    // a scheme that merely begins like a good one. Letter case does not matter.
    for (Case c :
         {Case{"https://brawlkin.example/privacy", true}, Case{"http://brawlkin.example", true},
          Case{"HTTPS://BRAWLKIN.EXAMPLE/A?b=1", true}, Case{"https://", false},
          Case{"http:///etc/passwd", false}, Case{"https://?q", false},
          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
          Case{"ftp://brawlkin.example", false}, Case{"", false},
          Case{" https://brawlkin.example", false}, Case{"https://brawlkin.example/a b", false},
          Case{"https://brawlkin.example/\n--help", false},
          Case{"-https://brawlkin.example", false}, Case{"httpsx://brawlkin.example", false}}) {
        EXPECT_EQ(WebLink::allowed(c.address), c.allowed) << c.address;
    }
}

TEST_F(WebLinkTest, TheAddressReachesTheOpenerAsOneArgumentThatNoShellReads) {
    fs::path out = scratch("args.txt"), pwned = scratch("pwned");
    // A stand-in opener that writes each argument it got on a line of its own.
    fs::path rec = scratch("record.sh");
    {
        // The block closes the stream before the script is started; Linux refuses to execute a
        // file that is still open for writing.
        std::ofstream s(rec);
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << out.string()
          << "\"\n";
    }
    fs::permissions(rec, fs::perms::owner_all);
    WebLink::setOpener({rec.string()});
    // Blanks are refused anyway; ${IFS} stands in for one to a shell.
    std::string address = "https://brawlkin.example/?a=1;touch${IFS}" + pwned.string() +
                          "&b=$(touch${IFS}" + pwned.string() + ")|`id`'\"";
    ASSERT_TRUE(WebLink::allowed(address)) << "no blanks in it";
    EXPECT_TRUE(WebLink::open(address));
    // A single line means a single argument, and ${IFS} coming through unexpanded means no shell
    // has read it.
    EXPECT_EQ(waitFor(out), address + "\n");
    EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(WebLinkTest, ARefusedAddressOrAMissingOpenerIsOneLineAndNothingRuns) {
    fs::path out = scratch("never.txt");
    WebLink::setOpener({"touch", out.string()});
    {
        LogCapture log;
        EXPECT_FALSE(WebLink::open("file:///etc/passwd"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("only http and https"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("file:///etc/passwd"), std::string::npos) << log.lines[0];
    }
    // A program started by mistake would need a moment to create the file, so an immediate check
    // would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(out));

    WebLink::setOpener({"/nonexistent/brawlkin-opener"});
    LogCapture log;
    EXPECT_FALSE(WebLink::open("https://brawlkin.example"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("/nonexistent/brawlkin-opener"), std::string::npos) << log.lines[0];
}

TEST_F(WebLinkTest, TheOpenerIsTheDesktopsUnlessOneIsNamed) {
    const char* was = std::getenv("BK_URL_OPENER");
    // Copied, because later setenv calls may invalidate the pointer that getenv returned.
    std::string saved = was ? was : "";
    unsetenv("BK_URL_OPENER");
    EXPECT_EQ(WebLink::opener(), std::vector<std::string>{"xdg-open"});
    // Runs of blanks split the words and yield no empty arguments.
    setenv("BK_URL_OPENER", "echo  --to  browser", 1);
    EXPECT_EQ(WebLink::opener(), (std::vector<std::string>{"echo", "--to", "browser"}));
    // The variable is still set at this point, so this shows that setOpener goes before it.
    WebLink::setOpener({"mine"});
    EXPECT_EQ(WebLink::opener(), std::vector<std::string>{"mine"});
    if (was)
        setenv("BK_URL_OPENER", saved.c_str(), 1);
    else
        unsetenv("BK_URL_OPENER");
}

} // namespace
} // namespace bk
