#pragma once
// Other programs a benchmark runs beside itself: the game's probe and the bare window in processes
// of their own, a display server to show them on, and a load that keeps every core busy. The CPU
// time a process has used is read from the kernel's account of it, so a figure is the work done,
// whatever the machine's other programs cost the wall clock.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane::bench {

// Nanoseconds on the machine's monotonic clock, comparable between processes.
long long monotonicNs();

// The full path of `program` on the PATH; empty when it is not there.
std::string findProgram(const std::string& program);

// CPU time (user and system) a process has used so far, in milliseconds; none once it is gone.
std::optional<double> cpuMsOf(pid_t pid);

// A program started with its standard output on a pipe, read a line at a time. Ended (killed,
// then waited for) when it goes.
class Child {
public:
    // `environment` adds to or replaces variables of this process's environment.
    Child(const std::string& program, const std::vector<std::string>& arguments,
          const std::map<std::string, std::string>& environment);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // The next line it prints, without its end; none when it ends or `timeoutMs` passes first
    // (with 0, a line only if it is already there).
    std::optional<std::string> readLine(int timeoutMs);
    // Reads lines until one starts with `prefix`, and returns the rest of it.
    std::optional<std::string> waitFor(const std::string& prefix, int timeoutMs);
    // Waits for it to end; its exit status.
    int wait();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
    bool ended_ = false;
};

// An X server of the benchmark's own: Xvfb on a display number it picks free, started on first
// use, whatever DISPLAY says, so that the server's work is counted (its process is ours to read)
// and no window opens on the developer's desktop. None when Xvfb is missing or does not start.
class DisplayServer {
public:
    // The shared server, or null with the reason in `why`.
    static DisplayServer* shared(std::string& why);

    // The display name to give a program (":N").
    const std::string& display() const { return display_; }
    // The server's process.
    pid_t pid() const { return pid_; }
    ~DisplayServer();

private:
    DisplayServer() = default;
    std::string display_;
    pid_t pid_ = 0;
};

// Pictures of the whole screen of `display`, as the screen watcher takes them: `count` of them
// `apartMs` apart, kept in files `stem`-1, `stem`-2... Their names joined by commas, as the watcher
// takes a stage's pictures; empty when a picture could not be taken.
std::string grabScreens(const std::string& display, const std::string& stem, int count, int apartMs);

// Every core the benchmark may run on kept busy by a spinning process, as `stress -c` with one
// worker a core does: one program of that many spinners, started apart from the benchmark. The
// benchmark's figures taken meanwhile show what a player on such a machine lives with. Reports
// the runnable tasks the kernel counted meanwhile.
class BusyLoad {
public:
    explicit BusyLoad(int processes);
    ~BusyLoad();
    // The cores this process may run on (its affinity), as `nproc` counts them.
    static int cores();
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

    // Samples how many tasks are runnable right now (to call now and then while it runs).
    void sample();
    // The mean of the samples: the load the figures were taken at.
    double load() const;

private:
    pid_t leader_ = 0;
    double sum_ = 0;
    int samples_ = 0;
};

// The cores this process may run on, by number.
std::vector<int> allowedCores();

// While it lives, the calling thread runs on one core only, and so does every program it starts
// meanwhile: work timed on the two sides of a comparison then runs on the same core. On a shared
// machine one core may do the same work half again as slowly as another, and for a while.
class OnOneCore {
public:
    explicit OnOneCore(int core);
    ~OnOneCore();
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;

private:
    std::vector<int> before_;
};

}  // namespace halvane::bench
