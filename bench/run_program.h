#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace korvane::bench {

inline std::string ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

// Starts the program with its output thrown away and the environment `envp` (ending in a null);
// answers its process id, or -1.
inline pid_t Spawn(const std::vector<std::string>& args, std::vector<char*>& envp) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed != 0 ? -1 : pid;
}

// Runs the program with its output thrown away, waits for it and answers its exit status (-1
// when it did not exit); `usage` gets what it used (CPU time, peak memory).
inline int Run(const std::vector<std::string>& args, const std::vector<std::string>& environment,
               rusage& usage) {
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = Spawn(args, envp);
  if (pid < 0) return -1;
  int status = 0;
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The peak resident memory of a program run, in KB (-1 when it failed), with this process's
// environment and `extra` entries over it. Its own figure: a child's rusage would start from
// this process's peak, which a fork hands on.
inline long PeakOfRun(const std::vector<std::string>& args,
                      const std::vector<std::string>& extra = {}) {
  std::vector<char*> envp;
  for (const std::string& entry : extra) envp.push_back(const_cast<char*>(entry.c_str()));
  for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
  envp.push_back(nullptr);
  const pid_t pid = Spawn(args, envp);
  if (pid < 0) return -1;
  long peak = 0;
  const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    std::ifstream in(status_file);
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("VmHWM:")) peak = std::max(peak, std::stol(line.substr(6)));
    }
    ::usleep(1000);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
}

}  // namespace korvane::bench
