#pragma once

#include "support/run_command.h"

#include <QImage>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A program of ours running on a virtual X screen of its own (Xvfb, 24 bits, no window manager),
// driven by xdotool and photographed as a person would see the screen (`import -window root`).
class ScreenSession {
public:
    ScreenSession(int width, int height) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
        server_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", size,
                         "-nolisten", "tcp"},
                        pipeFds[1], true);
        close(pipeFds[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        char c;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (!number.empty())
            display_ = ":" + number;
        // Another server may hold the same number where sockets are not shared; only a screen
        // that answers is ready.
        if (!display_.empty() && X("xdotool", {"getmouselocation"}).exitCode != 0)
            display_.clear();
    }
    ~ScreenSession() {
        Stop(program_);
        Stop(server_);
    }
    ScreenSession(const ScreenSession&) = delete;
    ScreenSession& operator=(const ScreenSession&) = delete;

    bool Ready() const { return !display_.empty(); }

    // Starts the program on the screen with the real desktop platform, not the tests' offscreen
    // one, and waits up to 30 seconds for its window to show.
    bool Launch(const std::vector<std::string>& command, const std::string& windowClass) {
        program_ = Spawn(command, -1, false);
        for (int i = 0; i < 300; ++i) {
            if (X("xdotool", {"search", "--onlyvisible", "--class", windowClass}).exitCode == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    CommandResult Do(const std::vector<std::string>& xdotoolArgs) const {
        return X("xdotool", xdotoolArgs);
    }

    QImage Shot(const std::string& path) const {
        X("import", {"-window", "root", "PNG24:" + path});
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    }

private:
    CommandResult X(const std::string& program, const std::vector<std::string>& args) const {
        std::vector<std::string> withDisplay{"DISPLAY=" + display_, program};
        withDisplay.insert(withDisplay.end(), args.begin(), args.end());
        return RunCommand("env", withDisplay);
    }

    // Runs a program in the background; `keepFd` stays open in it, and a quiet one writes
    // nothing to the test's output.
    pid_t Spawn(const std::vector<std::string>& command, int keepFd, bool quiet) const {
        const pid_t pid = fork();
        if (pid != 0)
            return pid;
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
        }
        if (!display_.empty())
            setenv("DISPLAY", display_.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd)
                close(fd);
        std::vector<char*> argv;
        for (const std::string& arg : command)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }

    static void Stop(pid_t pid) {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    std::string display_;
    pid_t server_ = -1;
    pid_t program_ = -1;
};
