#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kronvel::test {

// NAME=value of the test's own environment; empty when it has no NAME.
inline std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(name) + "=" + value : std::string();
}

// An environment of the program's own: the user's folders under home, the
// test's display, on the X11 platform.
inline std::vector<std::string> ProgramEnvironment(const std::string& home) {
  std::vector<std::string> environment = {"HOME=" + home,
                                          "XDG_CONFIG_HOME=" + home + "/.config",
                                          "XDG_DATA_HOME=" + home + "/.local/share",
                                          "XDG_CACHE_HOME=" + home + "/.cache",
                                          "XDG_STATE_HOME=" + home + "/.local/state",
                                          "PATH=/usr/bin:/bin",
                                          "QT_QPA_PLATFORM=xcb",
                                          Environment("DISPLAY")};
  for (const char* passed : {"XAUTHORITY", "QTWEBENGINE_DISABLE_SANDBOX", "XDG_RUNTIME_DIR"}) {
    if (!Environment(passed).empty())
      environment.push_back(Environment(passed));
  }
  return environment;
}

// The program as a process group of its own, so that the browser engine's
// helpers end with it.
class TProgramProcess {
 public:
  TProgramProcess(std::vector<std::string> arguments, std::vector<std::string> environment) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& value : environment)
      envp.push_back(value.data());
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&Pid, argv[0], nullptr, &attributes, argv.data(), envp.data()) != 0)
      Pid = -1;
    posix_spawnattr_destroy(&attributes);
  }
  ~TProgramProcess() {
    if (Pid <= 0)
      return;
    const pid_t group = Pid;
    ::kill(-group, SIGTERM);
    if (!WaitForExit(30)) {
      ::kill(-group, SIGKILL);
      ::waitpid(group, nullptr, 0);
    }
    // Helpers that outlived the program.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(-group, SIGKILL);
  }
  pid_t ProcessId() const { return Pid; }
  bool Running() { return Pid > 0 && ::waitpid(Pid, nullptr, WNOHANG) == 0; }
  // Sends the program (not its helpers) a signal.
  void Signal(int signalNumber) const {
    if (Pid > 0)
      ::kill(Pid, signalNumber);
  }
  // Waits up to seconds for the program to end; its exit status, or
  // nothing when it still runs.
  std::optional<int> WaitForExit(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (Pid > 0 && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }

 private:
  pid_t Pid = -1;
};

}  // namespace kronvel::test
