// The keyboard during a walk, in a real pseudo-terminal: Esc aborts with no
// report, Ctrl-C, SIGTERM and SIGHUP end the program by their signal, and
// the keys whose codes begin with Esc (arrows) or any other key do not
// abort. The terminal's mode is restored on every way out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "support/jam_writer.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A program whose standard input and standard error are a new
// pseudo-terminal and whose standard output goes to a file. Its
// environment names a terminal that takes colours (TERM=xterm, no NO_COLOR
// or CLICOLOR_FORCE), then gets |environment| ("NAME=value").
class TerminalRun {
 public:
  TerminalRun(const std::vector<std::string>& command, const std::string& outPath,
              const std::vector<std::string>& environment = {}) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    std::string slaveName = ptsname(master_);
    // The parent keeps the terminal open to read its mode after the run.
    slave_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) return;
    termios mode;
    tcgetattr(slave_, &mode);
    mode.c_lflag |= ICANON | ECHO | ISIG;
    mode.c_oflag &= ~OPOST;  // bytes arrive as the program wrote them
    tcsetattr(slave_, TCSANOW, &mode);
    tcgetattr(slave_, &modeBefore_);
    flagsBefore_ = fcntl(slave_, F_GETFL);

    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    child_ = fork();
    if (child_ == 0) {
      // A session of its own with the terminal as its controlling terminal,
      // so that Ctrl-C on the terminal signals it.
      setsid();
      int terminal = open(slaveName.c_str(), O_RDWR);
      int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (terminal < 0 || out < 0) _exit(126);
      dup2(terminal, 0);
      dup2(out, 1);
      dup2(terminal, 2);
      unsetenv("NO_COLOR");
      unsetenv("CLICOLOR_FORCE");
      setenv("TERM", "xterm", 1);
      for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
      execv(argv[0], argv.data());
      _exit(127);
    }
  }

  ~TerminalRun() {
    if (child_ > 0 && !ended_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }

  bool started() const { return child_ > 0; }

  // Reads what the program shows until |text| appears; false after
  // |seconds| without it or when the program ended first. A slow build
  // (the sanitizers) may be silent for a while before it shows anything.
  bool waitFor(const std::string& text, double seconds) {
    Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(seconds));
    while (screen_.find(text) == std::string::npos) {
      if (Clock::now() > end) return false;
      if (!readScreen(50) && exited()) {
        while (readScreen(0)) {
        }
        return screen_.find(text) != std::string::npos;
      }
    }
    return true;
  }

  void sendSignal(int signal) { kill(child_, signal); }

  void press(const std::string& keys) {
    ssize_t written = write(master_, keys.data(), keys.size());
    (void)written;
  }

  // Reads the screen until the program ends; its wait status, or -1 when
  // it is still running after |seconds|.
  int waitForExit(double seconds) {
    Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
      if (exited()) {
        while (readScreen(0)) {
        }
        return status_;
      }
      readScreen(20);
    }
    return -1;
  }

  const std::string& screen() const { return screen_; }
  termios mode() const {
    termios now;
    tcgetattr(slave_, &now);
    return now;
  }
  const termios& modeBefore() const { return modeBefore_; }
  int flags() const { return fcntl(slave_, F_GETFL); }
  int flagsBefore() const { return flagsBefore_; }

 private:
  // Whether the program has ended; its wait status is then in status_.
  bool exited() {
    if (!ended_ && waitpid(child_, &status_, WNOHANG) == child_) ended_ = true;
    return ended_;
  }

  // Appends what the terminal has to show within |milliseconds|.
  bool readScreen(int milliseconds) {
    pollfd entry{master_, POLLIN, 0};
    if (poll(&entry, 1, milliseconds) <= 0 || (entry.revents & POLLIN) == 0) return false;
    char bytes[4096];
    ssize_t got = read(master_, bytes, sizeof(bytes));
    if (got <= 0) return false;
    screen_.append(bytes, static_cast<std::size_t>(got));
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  bool ended_ = false;
  int status_ = 0;
  termios modeBefore_{};
  int flagsBefore_ = 0;
  std::string screen_;
};

bool sameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof(a.c_cc)) == 0;
}

// A JAM area whose walk lasts a second or more: many index entries of one
// message with a text of half a megabyte, which is read for every entry.
class TerminalTest : public ::testing::Test {
 protected:
  TerminalTest() {
    std::string line = std::string(69, 'x') + "\r";
    std::string text;
    while (text.size() < 512 * 1024) text += line;
    JamArea area = jamArea({{"Alex Abend", "All", "Long walk", 1709251200u, text}});
    std::string record = area.index;
    for (int i = 1; i < 1500; ++i) area.index += record;
    writeJamArea(dir_.path(), "area", area);
    outPath_ = dir_.path() + "/report.txt";
  }

  // Starts the walk and waits until it is under way: the first progress
  // line is out and the terminal is in the walk's mode.
  void startWalk(TerminalRun& run) {
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitFor("\rMsg 7 ", 30)) << run.screen();
    EXPECT_EQ(0u, run.mode().c_lflag & (ICANON | ECHO));
  }

  void expectModeRestored(const TerminalRun& run) {
    EXPECT_TRUE(sameMode(run.modeBefore(), run.mode()));
    EXPECT_EQ(run.flagsBefore(), run.flags());
  }

  std::vector<std::string> command() {
    return {programPath("arvelt2"), "jam", dir_.path() + "/area"};
  }

  TempDir dir_;
  std::string outPath_;
};

// Neither the text report nor the JSON document is written.
TEST_F(TerminalTest, EscAbortsTheWalkWithoutAReport) {
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "Json" : "text");
    std::vector<std::string> arguments = command();
    if (json) arguments.push_back("Json");
    TerminalRun run(arguments, outPath_);
    startWalk(run);
    run.press("\x1b");
    int status = run.waitForExit(60);
    ASSERT_NE(-1, status) << "still running after Esc";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The terminal gets its own colours back at the end.
    std::string screen = run.screen();
    ASSERT_GE(screen.size(), 16u);
    EXPECT_EQ("\nAborted..\n\033[0m", screen.substr(screen.size() - 15)) << screen;
    EXPECT_EQ(std::string::npos, screen.find("Sorting users"));
    EXPECT_EQ("", readFileBytes(outPath_));
    expectModeRestored(run);
  }
}

TEST_F(TerminalTest, CtrlCEndsTheProgramByItsSignal) {
  TerminalRun run(command(), outPath_);
  startWalk(run);
  run.press("\x03");
  int status = run.waitForExit(60);
  ASSERT_NE(-1, status) << "still running after Ctrl-C";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_EQ(std::string::npos, run.screen().find("Sorting users"));
  const std::string& screen = run.screen();
  EXPECT_EQ("\033[0m", screen.substr(screen.size() - std::min<std::size_t>(4, screen.size())));
  EXPECT_EQ("", readFileBytes(outPath_));
  expectModeRestored(run);
}

// A nightly job's scheduler or a closed session ends the program with
// SIGTERM or SIGHUP; the terminal is restored all the same.
TEST_F(TerminalTest, TerminationSignalsRestoreTheTerminal) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TerminalRun run(command(), outPath_);
    startWalk(run);
    run.sendSignal(signal);
    int status = run.waitForExit(60);
    ASSERT_NE(-1, status) << "still running after the signal";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ("", readFileBytes(outPath_));
    expectModeRestored(run);
  }
}

// An arrow key sends Esc [ A at once; that and an ordinary key are read and
// passed over, and the walk goes on to its report.
TEST_F(TerminalTest, ArrowAndOtherKeysDoNotAbort) {
  TerminalRun run(command(), outPath_);
  startWalk(run);
  run.press("x");
  run.press("\x1b[A");
  int status = run.waitForExit(120);
  ASSERT_NE(-1, status) << "the walk did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(std::string::npos, run.screen().find("Aborted"));
  EXPECT_NE(std::string::npos, run.screen().find("\rMsg 1500  ")) << run.screen();
  EXPECT_NE(std::string::npos, run.screen().find("Done...\n\033[0m"));
  EXPECT_NE(std::string::npos, readFileBytes(outPath_).find("never writes to them.\n"));
  // No key typed during the walk is echoed or left behind.
  EXPECT_EQ(std::string::npos, run.screen().find("[A"));
  expectModeRestored(run);
}

// Where the terminal cannot show colours, or its user wants none, the
// console is plain there too: not one escape byte, and of the progress
// lines only the last, without its carriage return.
TEST_F(TerminalTest, NoColorOrDumbTerminalGivesThePlainConsole) {
  JamArea small = jamArea({{"Alex Abend", "All", "Short walk", 1709251200u, "Hi.\r"}});
  std::string record = small.index;
  for (int i = 1; i < 20; ++i) small.index += record;
  writeJamArea(dir_.path(), "small", small);
  for (const char* setting : {"NO_COLOR=1", "TERM=dumb"}) {
    SCOPED_TRACE(setting);
    TerminalRun run({programPath("arvelt2"), "jam", dir_.path() + "/small"}, outPath_, {setting});
    ASSERT_TRUE(run.started());
    int status = run.waitForExit(60);
    ASSERT_NE(-1, status) << "the walk did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string& screen = run.screen();
    EXPECT_EQ(std::string::npos, screen.find('\x1b')) << screen;
    EXPECT_EQ(std::string::npos, screen.find('\r')) << screen;
    EXPECT_NE(std::string::npos, screen.find("\nMsg 20  01.03.24 00:00 Processing \nSorting users"))
        << screen;
    EXPECT_EQ(screen.find("Msg "), screen.rfind("Msg ")) << screen;
    EXPECT_NE(std::string::npos, readFileBytes(outPath_).find("never writes to them.\n"));
  }
}

}  // namespace
}  // namespace arvelt::testing
