// The program never writes: runs over areas of every format whose files
// and directories carry no write permission, as an unprivileged user where
// the machine allows it, and under a system call tracer that fails on any
// open for writing, create, rename, unlink, truncate or new directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/hostile_areas.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace arvelt::testing {
namespace {

constexpr uid_t NOBODY = 65534;

// What a file looked like: its bytes, size, mode and modification time.
struct FileState {
  std::string bytes;
  off_t size;
  mode_t mode;
  int64_t modified;
  bool operator==(const FileState& other) const {
    return bytes == other.bytes && size == other.size && mode == other.mode &&
           modified == other.modified;
  }
};

std::map<std::string, FileState> snapshot(const AreaImage& area, const std::string& directory) {
  std::map<std::string, FileState> files;
  for (const AreaFile& file : area.files) {
    std::string path = directory + "/" + file.name;
    struct stat info {};
    stat(path.c_str(), &info);
    files[file.name] = {
        readFileBytes(path), info.st_size, info.st_mode,
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  }
  return files;
}

// Writes a valid area of |format| into |directory| and takes away every
// write permission; the directory and its parents stay searchable for all.
AreaImage writeReadOnlyArea(AreaFormat format, const std::string& root,
                            const std::string& directory) {
  AreaImage area = validArea(format, 9);
  mkdir(directory.c_str(), 0755);
  writeArea(area, directory);
  for (const AreaFile& file : area.files) chmod((directory + "/" + file.name).c_str(), 0444);
  chmod(directory.c_str(), 0555);
  chmod(root.c_str(), 0555);
  return area;
}

void expectCompleteRun(const ProgramRun& run) {
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("Done...\n")) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("never writes to them.\n"));
}

class ReadOnlyTest : public ::testing::TestWithParam<AreaFormat> {
 protected:
  ReadOnlyTest() : directory_(dir_.path() + "/area") {
    area_ = writeReadOnlyArea(GetParam(), dir_.path(), directory_);
  }

  TempDir dir_;
  std::string directory_;
  AreaImage area_;
};

TEST_P(ReadOnlyTest, ReadsAnAreaWithoutWritePermission) {
  std::map<std::string, FileState> before = snapshot(area_, directory_);
  expectCompleteRun(runProgram("arvelt2", areaArguments(area_, directory_), directory_));
  EXPECT_TRUE(before == snapshot(area_, directory_));
}

// Root may write where the permissions say no; an unprivileged user may
// not, so the run is repeated as the user nobody when the machine lets us.
TEST_P(ReadOnlyTest, ReadsAnAreaAsAnUnprivilegedUser) {
  if (geteuid() != 0) {
    std::map<std::string, FileState> before = snapshot(area_, directory_);
    expectCompleteRun(runProgram("arvelt2", areaArguments(area_, directory_), directory_));
    EXPECT_TRUE(before == snapshot(area_, directory_));
    return;
  }
  const char* setpriv = "/usr/bin/setpriv";
  if (access(setpriv, X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  std::vector<std::string> asNobody = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
  std::vector<std::string> probe = asNobody;
  probe.push_back(programPath("arvelt2"));
  probe.push_back("/?");
  if (runCommand(probe, "/").status != 1) {
    GTEST_SKIP() << "the user nobody cannot run the built program here";
  }
  std::vector<std::string> command = asNobody;
  command.push_back(programPath("arvelt2"));
  for (const std::string& argument : areaArguments(area_, directory_)) command.push_back(argument);
  std::map<std::string, FileState> before = snapshot(area_, directory_);
  expectCompleteRun(runCommand(command, directory_));
  EXPECT_TRUE(before == snapshot(area_, directory_));
  // The proof holds only if nobody could not have written there.
  struct stat info {};
  ASSERT_EQ(0, stat(directory_.c_str(), &info));
  EXPECT_NE(NOBODY, info.st_uid);
  EXPECT_EQ(0u, info.st_mode & 0222);
}

// System calls that change the file system, whatever their arguments.
const char* const CHANGING_CALLS[] = {
    "creat",    "rename",    "renameat",  "renameat2", "unlink", "unlinkat",  "rmdir",
    "truncate", "ftruncate", "mkdir",     "mkdirat",   "mknod",  "mknodat",   "link",
    "linkat",   "symlink",   "symlinkat", "chmod",     "fchmod", "fchmodat",  "chown",
    "fchown",   "lchown",    "fchownat",  "utime",     "utimes", "utimensat", "futimesat"};

// One line of the trace, "PID name(arguments) = result": the call's name
// and, for an open, the path and the flags.
struct TracedCall {
  std::string name;
  std::string path;
  std::string flags;
};

TracedCall parseTraceLine(const std::string& line) {
  TracedCall call;
  std::size_t start = line.find_first_not_of("0123456789 ");
  std::size_t paren = line.find('(');
  if (start == std::string::npos || paren == std::string::npos || paren < start) return call;
  call.name = line.substr(start, paren - start);
  if (call.name != "open" && call.name != "openat" && call.name != "openat2") return call;
  std::size_t quote = line.find('"', paren);
  std::size_t close = quote == std::string::npos ? quote : line.find('"', quote + 1);
  if (close == std::string::npos) return call;
  call.path = line.substr(quote + 1, close - quote - 1);
  std::size_t flags = line.find_first_not_of(", ", close + 1);
  std::size_t end = flags == std::string::npos ? flags : line.find_first_of(",)", flags);
  if (end != std::string::npos) call.flags = line.substr(flags, end - flags);
  return call;
}

// The reason |call| would change a file, or "" when it changes nothing.
std::string changeOf(const TracedCall& call) {
  for (const char* name : CHANGING_CALLS) {
    if (call.name == name) return call.name;
  }
  for (const char* writing : {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND"}) {
    if (call.flags.find(writing) != std::string::npos) return call.name + " with " + writing;
  }
  return "";
}

TEST_P(ReadOnlyTest, TracedRunOpensNothingForWriting) {
  const char* strace = "/usr/bin/strace";
  if (access(strace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  TempDir traceDir;
  std::string trace = traceDir.path() + "/trace";
  // The leak checker cannot work under a tracer; it is off for this run.
  std::vector<std::string> command = {strace,
                                      "-f",
                                      "-qq",
                                      "-o",
                                      trace,
                                      "-E",
                                      "ASAN_OPTIONS=detect_leaks=0",
                                      "-e",
                                      "trace=%file,ftruncate,fchmod,fchown",
                                      programPath("arvelt2")};
  for (const std::string& argument : areaArguments(area_, directory_)) command.push_back(argument);
  ProgramRun run = runCommand(command, directory_);
  if (run.status != 0 && run.err.find("ptrace") != std::string::npos) {
    GTEST_SKIP() << "system calls cannot be traced here: " << run.err;
  }
  expectCompleteRun(run);

  // The parsing knows a write when it sees one.
  ASSERT_EQ("openat with O_WRONLY",
            changeOf(parseTraceLine(R"(7 openat(AT_FDCWD, "a", O_WRONLY|O_CREAT, 0644) = 3)")));
  ASSERT_EQ("unlink", changeOf(parseTraceLine(R"(7 unlink("a") = 0)")));

  std::istringstream lines(readFileBytes(trace));
  std::string line;
  int baseFilesRead = 0;
  while (std::getline(lines, line)) {
    TracedCall call = parseTraceLine(line);
    EXPECT_EQ("", changeOf(call)) << line;
    if (call.path.rfind(directory_, 0) == 0 && call.flags.rfind("O_RDONLY", 0) == 0) {
      ++baseFilesRead;
    }
  }
  // The trace saw the base being read, so it would have seen a write.
  EXPECT_GE(baseFilesRead, static_cast<int>(area_.files.size()));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ReadOnlyTest, ::testing::ValuesIn(ALL_AREA_FORMATS),
                         [](const ::testing::TestParamInfo<AreaFormat>& info) {
                           return std::string(areaFormatName(info.param));
                         });

}  // namespace
}  // namespace arvelt::testing
