// The benchmarks' own machinery, checked without timing anything: a goal it could not measure
// fails the run, the X benchmarks never borrow the developer's display, a program's line is read
// as soon as it is there, and the game's probe never reports an intro that did not reach its menu
// as ended.

#include "support/Goals.h"
#include "support/Processes.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

using namespace halvane::bench;

namespace {

// Runs `body` in a child process and returns its exit code (the tables print there, not here).
template <class Body>
int exitCodeOf(Body body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BenchGoals, AGoalNotMeasuredFailsTheRunAndAMeasuredOneDecidesByItsBoundBelowItsLoadCeiling)
{
    const struct {
        const char* name;
        int (*body)();
        int expected;
    } cases[] = {
        {"held", [] { reportGoal("g", 1, 2, "ms"); return printGoals() ? 0 : 1; }, 0},
        {"missed", [] { reportGoal("g", 3, 2, "ms"); return printGoals() ? 0 : 1; }, 1},
        {"not measured beside a held one",
         [] {
             reportGoal("g", 1, 2, "ms");
             reportNotMeasured("x", 5, "% core", "no Xvfb");
             return printGoals() ? 0 : 1;
         },
         1},
        {"missed below its load ceiling",
         [] { reportGoalBelowLoad("g", 3, 2, "x", 7.9, 8); return printGoals() ? 0 : 1; }, 1},
        {"over its bound at its load ceiling",
         [] { reportGoalBelowLoad("g", 3, 2, "x", 8, 8); return printGoals() ? 0 : 1; }, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(exitCodeOf(c.body), c.expected) << c.name;
}

TEST(BenchDisplay, WithoutXvfbTheXGoalsAreNotMeasuredEvenWithADisplaySet)
{
    const int code = exitCodeOf([] {
        setenv("DISPLAY", ":0", 1);
        setenv("PATH", "/nonexistent", 1);
        std::string why;
        if (DisplayServer::shared(why)) return 2;  // the developer's display was taken
        reportNotMeasured("X goal", 5, "% core", why);
        return printGoals() ? 0 : 1;
    });
    EXPECT_EQ(code, 1);
}

TEST(BenchDisplay, WithADisplaySetTheBenchStartsItsOwnXvfbAndCanReadItsCpu)
{
    if (findProgram("Xvfb").empty()) GTEST_SKIP() << "no Xvfb here";
    setenv("DISPLAY", ":12345", 1);
    std::string why;
    const DisplayServer* server = DisplayServer::shared(why);
    ASSERT_NE(server, nullptr) << why;
    EXPECT_NE(server->display(), ":12345");
    EXPECT_GT(server->pid(), 0);
    EXPECT_TRUE(cpuMsOf(server->pid()).has_value());
}

// The window's "active 0" is looked for between measurements without waiting: a line already
// printed must be read then.
TEST(BenchChild, ALineAlreadyPrintedIsReadWithoutWaiting)
{
    Child child("/bin/sh", {"-c", "echo active 0"}, {});
    child.wait();
    EXPECT_EQ(child.readLine(0).value_or("none"), "active 0");
    EXPECT_FALSE(child.readLine(0).has_value());
}

TEST(BenchProbe, AnIntroThatHasNotReachedItsMenuIsReportedStuckNotEnded)
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("bench-checks-" + std::to_string(getpid()));
    const std::map<std::string, std::string> env{{"XDG_DATA_HOME", (home / "data").string()},
                                                 {"XDG_CONFIG_HOME", (home / "config").string()},
                                                 {"QT_QPA_PLATFORM", "offscreen"},
                                                 {"HALVANE_PROBE_INTRO_LIMIT_MS", "300"}};
    Child(HALVANE_PROBE, {"prepare"}, env).wait();
    Child probe(HALVANE_PROBE, {"intro"}, env);
    ASSERT_TRUE(probe.waitFor("intro-start ", 60000));
    std::string verdict;
    while (const auto line = probe.readLine(60000)) {
        if (line->rfind("intro-", 0) == 0) {
            verdict = line->substr(0, line->find(' '));
            break;
        }
    }
    probe.wait();
    std::filesystem::remove_all(home);
    EXPECT_EQ(verdict, "intro-stuck");
}

}  // namespace
