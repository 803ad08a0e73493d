/*
 * Runs a program in a child process and gathers its two output streams through separate pipes
 * until both have ended.
 */
#include "RunProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kronvel::test {

TProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments) {
  int outPipe[2];
  int errPipe[2];
  TProcessResult result;
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
  const pid_t child = fork();
  if (child == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and buffered output copied from
    // the parent.
    _exit(127);
  }
  // While the parent held these write ends open, read would never report the end of the output.
  close(outPipe[1]);
  close(errPipe[1]);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* targets[2] = {&result.Out, &result.Err};
  int open = 2;
  // Both pipes are drained together, as a child blocked on one full pipe would never finish the
  // other.
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors.
        fds[i].fd = -1;
        --open;
      } else {
        targets[i]->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace kronvel::test
