#pragma once

// A virtual X screen of its own for tests that look at the program as a person sees it: an Xvfb
// server, programs started on it, the whole screen photographed with ImageMagick's import, and
// the mouse and keyboard driven with xdotool (there is no window manager: click before typing).

#include "support/run_command.h"

#include <QImage>

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// A program running in the background, ended (if it still runs) when this goes.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {},
                 posix_spawn_file_actions_t* actions = nullptr) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (auto& a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);
        std::vector<std::string> env = environment;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e); // the first of a name wins, so ours come first
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, program.c_str(), actions, nullptr, argp.data(), envp.data()) != 0)
            pid_ = -1;
    }
    ~ChildProcess() {
        if (Running())
            kill(pid_, SIGKILL);
        if (pid_ > 0 && !exited_)
            waitpid(pid_, nullptr, 0);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    bool Running() {
        if (pid_ <= 0 || exited_)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return !exited_;
    }
    // Waits up to `seconds` for the program to end; its exit code, or nothing if it still runs.
    std::optional<int> WaitForExit(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (Running())
            return std::nullopt;
        return exitCode_;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
};

class XScreen {
public:
    XScreen(int width, int height) {
        // Xvfb picks a free display number and writes it to the pipe.
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        server_ = std::make_unique<ChildProcess>(
            "Xvfb",
            std::vector<std::string>{"-displayfd", "3", "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten", "tcp"},
            std::vector<std::string>{}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }

    bool Ready() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }
    std::string DisplayVariable() const { return "DISPLAY=" + display_; }

    // The whole screen as a person sees it.
    QImage Grab(const std::filesystem::path& file) const {
        RunCommand("env",
                   {DisplayVariable(), "import", "-window", "root", "PNG24:" + file.string()});
        return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
    }
    // xdotool with these arguments; its output.
    std::string XDoTool(const std::vector<std::string>& args) const {
        std::vector<std::string> all{DisplayVariable(), "xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        return RunCommand("env", all).out;
    }
    // Asks a window to close, as a window manager's close button does.
    void CloseWindow(unsigned long window) const;
    // The picture of the mouse pointer the server shows now, with its hot spot.
    struct Pointer {
        int width = 0, height = 0, hotX = 0, hotY = 0;
        std::vector<unsigned long> argb;
        bool operator==(const Pointer&) const = default;
    };
    Pointer PointerShown() const;
    // The top-level window under the mouse pointer (0 over the bare screen). Unlike xdotool's
    // getmouselocation it does not need a window manager's WM_STATE on the window or its children.
    unsigned long TopLevelUnderPointer() const;

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

// Reads single pixels of an X screen straight from its server, quickly enough to time a change
// on the screen to a few milliseconds (a photograph with import takes a tenth of a second).
class XPixelProbe {
public:
    explicit XPixelProbe(const XScreen& screen);
    ~XPixelProbe();
    XPixelProbe(const XPixelProbe&) = delete;
    XPixelProbe& operator=(const XPixelProbe&) = delete;

    bool Ready() const { return display_ != nullptr; }
    // The pixel's colour, 0xRRGGBB.
    QRgb Pixel(int x, int y) const;

private:
    void* display_ = nullptr;
};
