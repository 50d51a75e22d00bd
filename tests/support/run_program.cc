/*
 * Runs a command as a child process and returns its output and status. runProgram puts the built
 * program's path before the arguments and hands over to runCommand, which forks, redirects the
 * child's streams to two temporary files, waits, then reads the files back and removes them.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace arvelt::testing {

namespace {

std::string temporaryFile() {
  // mkstemp replaces the X's in place, so this must be a writable array; only the name is kept.
  char name[] = "/tmp/arvelt-run-XXXXXX";
  int descriptor = mkstemp(name);
  if (descriptor >= 0) close(descriptor);
  return name;
}

}  // namespace

std::string programPath(const std::string& program) {
  return std::string(ARVELT_BIN_DIR) + "/" + program;
}

std::string sourcePath(const std::string& relative) {
  return std::string(ARVELT_SOURCE_DIR) + "/" + relative;
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, const Environment& environment) {
  std::vector<std::string> command = {programPath(program)};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runCommand(command, directory, environment);
}

ProgramRun runCommand(const std::vector<std::string>& command, const std::string& directory,
                      const Environment& environment) {
  // Output goes to files, not pipes, so a large report cannot block.
  std::string outPath = temporaryFile();
  std::string errPath = temporaryFile();
  // |command| must not be empty.
  const std::string& path = command.front();
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  ProgramRun run;
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
    int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // _exit leaves stdio buffers copied from the parent unflushed; a failed chdir gives status
    // 126, a failed execv 127.
    if (chdir(directory.c_str()) != 0) _exit(126);
    for (const std::string& change : environment) {
      std::size_t equals = change.find('=');
      if (equals == std::string::npos) {
        unsetenv(change.c_str());
      } else {
        // For "CLICOLOR_FORCE=1", |equals| is 14 and the value starts at 15; the final 1
        // overwrites an existing variable.
        setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
      }
    }
    // execv does not search PATH, and a relative path is resolved against |directory| after the
    // chdir.
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by signal 9 gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = readFileBytes(outPath);
  run.err = readFileBytes(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return run;
}

}  // namespace arvelt::testing
