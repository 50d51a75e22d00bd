#ifndef ARVELT_TESTS_SUPPORT_RUN_PROGRAM_H_
#define ARVELT_TESTS_SUPPORT_RUN_PROGRAM_H_

// Runs a built program with standard input from /dev/null and collects its
// standard output, standard error and exit status byte for byte.

#include <string>
#include <vector>

namespace arvelt::testing {

struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
};

// Changes to the test's own environment for a run: "NAME=value" sets a
// variable, "NAME" alone removes it. By default the console takes its
// terminal form, colours and every progress line, which the expected files
// hold, although standard error is a file.
using Environment = std::vector<std::string>;
inline const Environment TERMINAL_CONSOLE = {"CLICOLOR_FORCE=1"};
// The console as a nightly job's log gets it: plain.
inline const Environment PLAIN_CONSOLE = {"CLICOLOR_FORCE"};

// Runs |program| (a name in the build's program directory, e.g. "arvelt2")
// with |arguments| in the working directory |directory|.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory,
                      const Environment& environment = TERMINAL_CONSOLE);

// Runs |command| (element 0 is the path of the executable, e.g. a tracer
// or a tool that changes the user, followed by its arguments) in the same
// way.
ProgramRun runCommand(const std::vector<std::string>& command, const std::string& directory,
                      const Environment& environment = TERMINAL_CONSOLE);

// Path of a built program and of the source tree.
std::string programPath(const std::string& program);
std::string sourcePath(const std::string& relative);

// The whole content of a file, or "" when it cannot be read.
std::string readFileBytes(const std::string& path);

}  // namespace arvelt::testing

#endif  // ARVELT_TESTS_SUPPORT_RUN_PROGRAM_H_
