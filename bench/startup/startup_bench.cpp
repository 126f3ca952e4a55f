// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Watches two programs start on an X server: time to window shown and painted, and memory.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// A run that went wrong: a program did not start, show a window, or end when asked to.
struct failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct settings
{
    int runs = 30;
    int settle_ms = 500;
    int timeout_ms = 20'000;
};

double now_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void sleep_ms(int ms)
{
    const timespec t{ms / 1000, (ms % 1000) * 1'000'000L};
    nanosleep(&t, nullptr);
}

std::string describe(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// A started program, its standard streams on /dev/null; killed and reaped if the run ends before
// the program does, and sent SIGKILL if this tool dies, so that a benchmark stopped half-way leaves
// nothing behind.
class child_process
{
public:
    explicit child_process(const std::string &program) : pid(fork())
    {
        if (pid < 0)
            throw failure("cannot fork");
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    child_process(const child_process &) = delete;
    child_process &operator=(const child_process &) = delete;
    ~child_process()
    {
        if (!status) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    pid_t id() const { return pid; }

    // How the program ended, or nothing while it still runs.
    std::optional<int> ended()
    {
        int s = 0;
        if (!status && waitpid(pid, &s, WNOHANG) == pid)
            status = s;
        return status;
    }

private:
    pid_t pid;
    std::optional<int> status;
};

// Windows can go away between an event and a request about them; such errors are expected.
int ignore_error(Display *, XErrorEvent *)
{
    return 0;
}

struct run_result
{
    double shown_ms = 0;   // from just before fork to the MapNotify of the program's window
    double painted_ms = 0; // from just before fork to the first drawing into that window
    long rss_kib = 0;      // VmRSS, once shown and settled
    long pss_kib = 0;      // Pss from smaps_rollup: shared pages divided among their users
    int width = 0;
    int height = 0;
};

// The value after "key:" in a /proc file of pid (in kB for the keys read here), or 0 if missing.
long proc_value(pid_t pid, const char *file, std::string_view key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':')
            return std::atol(line.c_str() + key.size() + 1);
    }
    return 0;
}

// Our own connection to the server in DISPLAY: it sees every top-level window created and mapped,
// and, through the DAMAGE extension, when anything is drawn into one. The server must run no
// window manager (startup_bench.sh starts one such), so that every window is a measured program's.
class x_watch
{
public:
    x_watch() : display(XOpenDisplay(nullptr))
    {
        if (!display)
            throw failure("cannot connect to X display \"" + std::string(XDisplayName(nullptr)) +
                          "\" (startup_bench.sh starts one)");
        XSetErrorHandler(ignore_error);
        int error_base = 0, major = 1, minor = 1;
        if (!XDamageQueryExtension(display, &damage_event_base, &error_base) ||
            !XDamageQueryVersion(display, &major, &minor))
            throw failure("the X server has no DAMAGE extension");
        root = DefaultRootWindow(display);
        net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
        wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSelectInput(display, root, SubstructureNotifyMask);
        XSync(display, False);
    }
    x_watch(const x_watch &) = delete;
    x_watch &operator=(const x_watch &) = delete;
    ~x_watch() { XCloseDisplay(display); }

    // Starts program, waits for its window to be painted, reads its memory, closes the window.
    run_result run(const std::string &program, const settings &s)
    {
        XSync(display, True); // drops what earlier runs left queued
        run_result r;
        Window window = None;
        const double start = now_ms();
        child_process child(program);
        while (r.painted_ms == 0) {
            if (now_ms() - start > s.timeout_ms)
                throw failure("showed no window within " + std::to_string(s.timeout_ms) + " ms");
            if (const auto status = child.ended())
                throw failure("ended before showing a window (" + describe(*status) + ")");
            if (XPending(display) == 0) {
                pollfd readable{ConnectionNumber(display), POLLIN, 0};
                poll(&readable, 1, 10);
            }
            while (XPending(display) > 0 && r.painted_ms == 0) {
                XEvent e;
                XNextEvent(display, &e);
                const double t = now_ms() - start;
                if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
                    // Watched from its creation, as the program draws right after mapping it.
                    XDamageCreate(display, e.xcreatewindow.window, XDamageReportNonEmpty);
                    XFlush(display);
                } else if (e.type == MapNotify && window == None && !e.xmap.override_redirect &&
                           pid_of(e.xmap.window) == child.id()) {
                    window = e.xmap.window;
                    r.shown_ms = t;
                    XWindowAttributes a;
                    if (XGetWindowAttributes(display, window, &a)) {
                        r.width = a.width;
                        r.height = a.height;
                    }
                } else if (e.type == damage_event_base + XDamageNotify && window != None &&
                           reinterpret_cast<XDamageNotifyEvent &>(e).drawable == window) {
                    r.painted_ms = t;
                }
            }
        }

        sleep_ms(s.settle_ms);
        if (const auto status = child.ended())
            throw failure("ended by itself after showing its window (" + describe(*status) + ")");
        r.rss_kib = proc_value(child.id(), "status", "VmRSS");
        r.pss_kib = proc_value(child.id(), "smaps_rollup", "Pss");
        if (r.rss_kib <= 0 || r.pss_kib <= 0)
            throw failure("its memory could not be read from /proc");

        close_window(window);
        const double asked = now_ms();
        while (!child.ended() && now_ms() - asked < s.timeout_ms)
            sleep_ms(5);
        const auto status = child.ended();
        if (!status)
            throw failure("did not end when its window was closed");
        if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            throw failure("ended with " + describe(*status) + " when its window was closed");
        return r;
    }

private:
    long pid_of(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display, window, net_wm_pid, 0, 1, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            if (type == XA_CARDINAL && format == 32 && count == 1)
                pid = *reinterpret_cast<long *>(data);
            XFree(data);
        }
        return pid;
    }

    // As a window manager would on the close button: the program decides what to do.
    void close_window(Window window)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = wm_protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(wm_delete_window);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &e);
        XFlush(display);
    }

    Display *display;
    Window root = None;
    int damage_event_base = 0;
    Atom net_wm_pid = None, wm_protocols = None, wm_delete_window = None;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string_view base_name(std::string_view path)
{
    return path.substr(path.rfind('/') + 1);
}

struct column
{
    const char *header;
    int decimals;
    double goal; // the largest ratio program/baseline aimed for
    double (*value)(const run_result &);
};

constexpr std::array<column, 4> columns{{
    {.header = "shown ms",
     .decimals = 1,
     .goal = 1.1,
     .value = [](const run_result &r) { return r.shown_ms; }},
    {.header = "painted ms",
     .decimals = 1,
     .goal = 1.1,
     .value = [](const run_result &r) { return r.painted_ms; }},
    {.header = "VmRSS KiB",
     .decimals = 0,
     .goal = 1.2,
     .value = [](const run_result &r) { return double(r.rss_kib); }},
    {.header = "PSS KiB",
     .decimals = 0,
     .goal = 1.2,
     .value = [](const run_result &r) { return double(r.pss_kib); }},
}};

void print_table(const std::array<std::string, 2> &programs,
                 const std::array<std::vector<run_result>, 2> &results, const settings &s)
{
    const std::array<std::string, 2> names{std::string(base_name(programs[0])),
                                           std::string(base_name(programs[1]))};
    const int width = int(std::max({std::size_t(20), names[0].size(), names[1].size()}));
    std::printf("Medians of %d alternating runs each, in a private Xvfb with no window manager;\n"
                "memory read %d ms after the first paint. Ratios are %s / %s.\n\n",
                s.runs, s.settle_ms, names[0].c_str(), names[1].c_str());
    std::printf("%-*s", width, "program");
    for (const column &c : columns)
        std::printf(" %11s", c.header);
    std::printf(" %10s\n", "window");

    std::array<std::array<double, columns.size()>, 2> medians{};
    for (std::size_t p = 0; p < 2; ++p) {
        std::printf("%-*s", width, names[p].c_str());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            std::vector<double> values;
            for (const run_result &r : results[p])
                values.push_back(columns[i].value(r));
            medians[p][i] = median(values);
            std::printf(" %11.*f", columns[i].decimals, medians[p][i]);
        }
        const run_result &last = results[p].back();
        std::printf(" %10s\n",
                    (std::to_string(last.width) + "x" + std::to_string(last.height)).c_str());
    }

    std::printf("%-*s", width, "ratio");
    for (std::size_t i = 0; i < columns.size(); ++i)
        std::printf(" %11.2f", medians[0][i] / medians[1][i]);
    std::printf("\n%-*s", width, "goal: ratio at most");
    for (const column &c : columns)
        std::printf(" %11.2f", c.goal);
    std::printf("\n%-*s", width, "goal met");
    for (std::size_t i = 0; i < columns.size(); ++i)
        std::printf(" %11s", medians[0][i] / medians[1][i] <= columns[i].goal ? "yes" : "no");
    std::printf("\n");
}

int usage()
{
    std::fputs(
        "usage: startup-bench [--runs N] [--settle-ms N] [--timeout-ms N] PROGRAM BASELINE\n"
        "Starts PROGRAM and BASELINE in turn, N times each, on the X server in DISPLAY, which\n"
        "runs no window manager (startup_bench.sh starts such a server and runs this in it);\n"
        "prints the median time to window shown and painted, memory, and the ratios\n"
        "PROGRAM/BASELINE.\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    settings s;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int *number = arg == "--runs"         ? &s.runs
                      : arg == "--settle-ms"  ? &s.settle_ms
                      : arg == "--timeout-ms" ? &s.timeout_ms
                                              : nullptr;
        if (number && i + 1 < argc)
            *number = std::atoi(argv[++i]);
        else if (!arg.starts_with("-"))
            programs.emplace_back(arg);
        else
            return usage();
    }
    if (programs.size() != 2 || s.runs < 1 || s.settle_ms < 0 || s.timeout_ms < 1)
        return usage();
    for (const std::string &program : programs) {
        if (access(program.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "startup-bench: %s: not an executable file\n", program.c_str());
            return 2;
        }
    }

    std::string current = "the X server";
    try {
        x_watch x;
        const auto run = [&](std::size_t p) {
            current = programs[p];
            return x.run(programs[p], s);
        };
        // One unrecorded run each first: it fills the page cache and the font caches.
        run(0);
        run(1);
        std::array<std::vector<run_result>, 2> results;
        for (int i = 0; i < s.runs; ++i) {
            // Alternating, so that whatever else slows the machine falls on both alike.
            for (std::size_t p = 0; p < 2; ++p)
                results[p].push_back(run(p));
        }
        print_table({programs[0], programs[1]}, results, s);
    } catch (const failure &f) {
        std::fprintf(stderr, "startup-bench: %s: %s\n", current.c_str(), f.what());
        return 1;
    }
    return 0;
}
