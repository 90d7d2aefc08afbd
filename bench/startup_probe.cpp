// Starts a program on an X display and times it from its exec to the mapping of its
// first top-level window, as the X server reports it (MapNotify on the root window); then
// reads the program's processor time at that moment and its peak resident memory 2 s after
// the exec, and ends it. Prints one line: "<ms to mapped> <processor ms to mapped> <peak kB>".
//   startup_probe PROGRAM [ARGUMENTS...]
// Needs DISPLAY to name a display without a window manager (a fresh Xvfb), so that a map
// request is carried out at once.
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <dirent.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of all the process's threads so far, in milliseconds: the scheduler's
// nanosecond count where it keeps one, else utime + stime in clock ticks.
double processorMs(pid_t pid)
{
    const std::string base = "/proc/" + std::to_string(pid);
    double ns = 0;
    bool counted = false;
    if (DIR *tasks = opendir((base + "/task").c_str())) {
        while (dirent *task = readdir(tasks)) {
            if (task->d_name[0] == '.')
                continue;
            std::ifstream schedstat(base + "/task/" + task->d_name + "/schedstat");
            double onCpu = 0;
            if (schedstat >> onCpu) {
                ns += onCpu;
                counted = true;
            }
        }
        closedir(tasks);
    }
    if (counted)
        return ns / 1e6;

    std::ifstream stat(base + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    }
    return 1000.0 * double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

long peakKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    // A display busy with the previous run's teardown may refuse a connection for a moment.
    xcb_connection_t *x = nullptr;
    for (int attempt = 0; attempt < 50; ++attempt) {
        x = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(x))
            break;
        xcb_disconnect(x);
        x = nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!x) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t *error = xcb_request_check(x, cookie)) {
        std::fprintf(stderr, "startup_probe: cannot watch the root window (error %d)\n", error->error_code);
        return 1;
    }

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "startup_probe: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }

    double mappedMs = -1;
    double cpuMs = -1;
    const int fd = xcb_get_file_descriptor(x);
    while (mappedMs < 0 && msSince(start) < 60000) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                // Tool tips and menus are override-redirect; the program's window is not.
                if (!map->override_redirect && mappedMs < 0) {
                    mappedMs = msSince(start);
                    cpuMs = processorMs(pid);
                }
            }
            std::free(event);
        }
        if (mappedMs >= 0)
            break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_probe: %s ended before it showed a window\n", argv[1]);
            return 1;
        }
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, 20);
    }
    if (mappedMs < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::fprintf(stderr, "startup_probe: %s showed no window within 60 s\n", argv[1]);
        return 1;
    }

    const double rest = 2000.0 - msSince(start);
    if (rest > 0)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(rest));
    const long peak = peakKb(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(x);
    std::printf("%.1f %.1f %ld\n", mappedMs, cpuMs, peak);
    return 0;
}
