// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The only process of the emulated machine: runs the core tests, reports how they ended on the
// console, and powers the machine off.
#include <cstdio>
#include <cstring>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

int main()
{
    // The choice of scans is tested against the features that the kernel lists, shown here too.
    mount("proc", "/proc", "proc", 0, nullptr);
    if (std::FILE *cpu = std::fopen("/proc/cpuinfo", "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, cpu))
            if (std::strncmp(line, "flags", 5) == 0) {
                std::fputs(line, stdout);
                break;
            }
        std::fclose(cpu);
    }
    char test[] = "/check_test";
    char *const arguments[] = {test, nullptr};
    const pid_t child = fork();
    if (child == 0) {
        execv(test, arguments);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::printf("\ncheck_test exited: %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    std::fflush(stdout);
    tcdrain(STDOUT_FILENO); // the console's last lines, before the power goes
    sync();
    reboot(RB_POWER_OFF);
    return 0;
}
