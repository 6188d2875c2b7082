/*
 * Starts, watches and stops the helper processes the benchmarks measure with, and reads their cost
 * from the kernel. A Child runs one program with its standard output on a pipe, which readLine and
 * waitFor consume under a deadline. DisplayServer keeps one Xvfb for the whole run, and
 * grabScreens runs a screen watcher against a display. BusyLoad occupies cores with spinning
 * processes, while OnOneCore narrows the caller's affinity for as long as it lives. Destructors
 * stop and reap what was started, and a parent-death signal covers an exit that skips them.
 */
#include "support/Processes.h"

#include <fcntl.h>
#include <sched.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

extern char** environ;

namespace halvane::bench {

namespace {

}  // namespace

// Takes the first PATH directory holding an executable of that name; empty entries are skipped,
// and an empty result means not found.
std::string findProgram(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return dir + "/" + program;
    return {};
}

// The monotonic clock does not jump when the wall time is set, so deadlines built on it hold.
long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// User and system time together, converted from clock ticks: at 100 ticks a second, 250 ticks give
// 2500 ms. Nothing is returned when the process has no readable stat entry.
std::optional<double> cpuMsOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return std::nullopt;
    // The command name is in parentheses and may hold spaces: the fields count from after it.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Skips the parenthesis and the space after it, so the first word read is field 3.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // State is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return double(user + system) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// All strings and pointer arrays are built before the fork, leaving the child only system calls to
// make. The program is not looked up in PATH, so it has to be a usable path.
Child::Child(const std::string& program, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // Applied after the inherited variables, so the caller's value replaces one of the same name.
    for (const auto& [name, value] : environment) env[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    // Pointers are taken only once envText is complete, because a growing vector would move its
    // strings and leave them dangling.
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        // Nothing outlives the benchmark, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only if execve failed; _exit skips the exit handlers and stdio buffers copied
        // from the benchmark.
        _exit(127);
    }
    // With the parent's write end closed, reading reports end of file once the last writer is
    // gone.
    close(pipeEnds[1]);
    out_ = pipeEnds[0];
}

Child::~Child()
{
    // A child already reaped is not signalled, as its pid may by now belong to another process.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        wait();
    }
    if (out_ >= 0) close(out_);
}

std::optional<std::string> Child::readLine(int timeoutMs)
{
    const long long deadline = monotonicNs() + (long long)timeoutMs * 1000000LL;
    for (;;) {
        // One read can bring several lines: after "a\nb\nc" the calls return a, then b, and c
        // stays pending until its newline arrives.
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        // With no time left it still takes what is already there.
        const long long left = std::max(0LL, (deadline - monotonicNs()) / 1000000LL);
        pollfd watch{out_, POLLIN, 0};
        const int ready = poll(&watch, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t got = read(out_, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;
        pending_.append(buffer, std::size_t(got));
    }
}

// Discards lines until one starts with the prefix and returns the rest of it. The deadline covers
// the whole search, so each readLine gets only the time still left.
std::optional<std::string> Child::waitFor(const std::string& prefix, int timeoutMs)
{
    const long long deadline = monotonicNs() + (long long)timeoutMs * 1000000LL;
    for (;;) {
        const long long left = (deadline - monotonicNs()) / 1000000LL;
        if (left <= 0) return std::nullopt;
        const auto line = readLine(int(left));
        if (!line) return std::nullopt;
        if (line->rfind(prefix, 0) == 0) return line->substr(prefix.size());
    }
}

// Gives the exit code once; a second call, a child that never started and one killed by a signal
// all give -1.
int Child::wait()
{
    if (pid_ <= 0 || ended_) return -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first call tries to start the server and later calls repeat its outcome, failure included.
// On null, why holds the reason.
DisplayServer* DisplayServer::shared(std::string& why)
{
    static std::unique_ptr<DisplayServer> server;
    static std::string reason;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (findProgram("Xvfb").empty()) {
            reason = "no Xvfb to start (the package xvfb)";
        } else {
            // Xvfb picks a free display number itself and writes it to the pipe.
            int pipeEnds[2];
            if (pipe(pipeEnds) == 0) {
                const pid_t pid = fork();
                if (pid == 0) {
                    prctl(PR_SET_PDEATHSIG, SIGTERM);
                    close(pipeEnds[0]);
                    const std::string fd = std::to_string(pipeEnds[1]);
                    const int devnull = open("/dev/null", O_WRONLY);
                    dup2(devnull, STDERR_FILENO);
                    // -noreset: left to itself the server starts over whenever its last client
                    // goes, and refuses the next one meanwhile.
                    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24", "-nolisten",
                           "tcp", "-noreset", (char*)nullptr);
                    _exit(127);
                }
                // Without this, a server that died early would hold the loop below for its full
                // ten seconds instead of ending it at once.
                close(pipeEnds[1]);
                std::string number;
                pollfd watch{pipeEnds[0], POLLIN, 0};
                char c = 0;
                while (poll(&watch, 1, 10000) > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
                close(pipeEnds[0]);
                if (pid > 0 && !number.empty()) {
                    server.reset(new DisplayServer);
                    server->display_ = ":" + number;
                    server->pid_ = pid;
                } else {
                    if (pid > 0) {
                        kill(pid, SIGKILL);
                        waitpid(pid, nullptr, 0);
                    }
                    reason = "Xvfb did not start";
                }
            }
        }
    }
    why = reason;
    return server.get();
}

// SIGTERM lets Xvfb shut down in order, and waiting for it leaves no zombie.
DisplayServer::~DisplayServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

// Takes the grabs one after another and joins their names with commas: stem "shot" and count 2
// give "shot-1,shot-2". One failed grab makes the whole result empty.
std::string grabScreens(const std::string& display, const std::string& stem, int count, int apartMs)
{
    std::string files;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) usleep(useconds_t(apartMs) * 1000);
        const std::string file = stem + "-" + std::to_string(i);
        if (Child(HALVANE_SCREEN_WATCHER, {"grab", file}, {{"DISPLAY", display}}).wait() != 0) return {};
        files += (files.empty() ? "" : ",") + file;
    }
    return files;
}

BusyLoad::BusyLoad(int processes)
{
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // One program of its own, in a session of its own as a program started apart from the
        // game would be: the scheduler shares the cores between sessions first, so spinners left
        // in the benchmark's own session would take their share from the game instead of from
        // the machine, and a session for each spinner would weigh as that many programs.
        setsid();
        // Blocked before any spinner exists, so a SIGTERM that comes early stays pending until
        // sigwait takes it.
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTERM);
        sigprocmask(SIG_BLOCK, &stop, nullptr);
        // Nothing is allocated here: the benchmark's other threads did not come along.
        pid_t spinners[1024] = {};
        // Clamped to the size of the fixed array above.
        const int count = std::clamp(processes, 0, 1024);
        for (int i = 0; i < count; ++i) {
            spinners[i] = fork();
            if (spinners[i] == 0) {
                // A forked child does not inherit the parent-death setting, so each spinner asks
                // for its own.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
        }
        // Told to stop, it takes its spinners with it.
        int signal = 0;
        sigwait(&stop, &signal);
        // The spinners inherited the blocked SIGTERM, so only SIGKILL ends them.
        for (int i = 0; i < count; ++i)
            if (spinners[i] > 0) kill(spinners[i], SIGKILL);
        for (int i = 0; i < count; ++i)
            if (spinners[i] > 0) waitpid(spinners[i], nullptr, 0);
        _exit(0);
    }
    leader_ = pid;
}

BusyLoad::~BusyLoad()
{
    // A failed fork leaves -1 here, and kill with -1 would signal every process it may reach.
    if (leader_ <= 0) return;
    kill(leader_, SIGTERM);
    waitpid(leader_, nullptr, 0);
}

// Counts the cores this thread may use, not those of the machine, and is at least 1 even when the
// affinity cannot be read.
int BusyLoad::cores()
{
    return std::max<int>(1, int(allowedCores().size()));
}

std::vector<int> allowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &set)) cores.push_back(core);
    return cores;
}

// The old set is read in the initializer, before the mask changes. Pid 0 means the calling thread,
// and threads or processes it creates meanwhile inherit the single core.
OnOneCore::OnOneCore(int core) : before_(allowedCores())
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    sched_setaffinity(0, sizeof set, &set);
}

OnOneCore::~OnOneCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int core : before_) CPU_SET(core, &set);
    // An empty set means the earlier affinity could not be read, so there is nothing to restore.
    if (!before_.empty()) sched_setaffinity(0, sizeof set, &set);
}

// Adds the kernel's current count of runnable tasks to the running sum; the number starts after
// the 14 characters of the prefix.
void BusyLoad::sample()
{
    std::ifstream stat("/proc/stat");
    for (std::string line; std::getline(stat, line);)
        if (line.rfind("procs_running ", 0) == 0) {
            sum_ += std::stod(line.substr(14));
            ++samples_;
        }
}

// Mean over the samples so far: readings of 5 and 7 give 6, and no reading gives 0.
double BusyLoad::load() const
{
    return samples_ ? sum_ / samples_ : 0;
}

}  // namespace halvane::bench
