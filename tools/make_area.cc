// Writes a deterministic sample area of generated echomail, for the sample
// areas in examples/ and the benchmarks.
//
//   make_area FORMAT PATH [--messages N] [--seed S] [--users U]
//             [--subjects K] [--text-bytes B] [--start YYYY-MM-DD] [--days D]
//
// FORMAT is fido (PATH is a directory of *.MSG files).

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "run/dates.h"
#include "support/area_content.h"
#include "support/fido_writer.h"

namespace {

using arvelt::testing::AreaContent;
using arvelt::testing::ContentOptions;
using arvelt::testing::GeneratedMessage;

int usage() {
  std::fprintf(stderr,
               "usage: make_area fido PATH [--messages N] [--seed S] [--users U] "
               "[--subjects K] [--text-bytes B] [--start YYYY-MM-DD] [--days D]\n");
  return 2;
}

uint32_t dateSeconds(const char* text) {
  int year = 0, month = 0, day = 0;
  if (std::sscanf(text, "%d-%d-%d", &year, &month, &day) != 3) return arvelt::INVALID_SECONDS;
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  return arvelt::timeToSeconds(t);
}

int writeFido(const std::string& path, AreaContent& content, int messages) {
  mkdir(path.c_str(), 0755);
  for (int i = 1; i <= messages; ++i) {
    GeneratedMessage message = content.next();
    arvelt::testing::writeFidoMessage(
        path, std::to_string(i) + ".MSG",
        {message.from, message.to, message.subject, message.ftsDate, message.text});
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string format = argv[1];
  std::string path = argv[2];
  ContentOptions options;
  int messages = 50;
  options.firstSecond = dateSeconds("2024-03-01");
  int days = 14;
  for (int i = 3; i + 1 < argc; i += 2) {
    const char* name = argv[i];
    const char* value = argv[i + 1];
    if (std::strcmp(name, "--messages") == 0) {
      messages = std::atoi(value);
    } else if (std::strcmp(name, "--seed") == 0) {
      options.seed = std::strtoull(value, nullptr, 10);
    } else if (std::strcmp(name, "--users") == 0) {
      options.users = std::atoi(value);
    } else if (std::strcmp(name, "--subjects") == 0) {
      options.subjects = std::atoi(value);
    } else if (std::strcmp(name, "--text-bytes") == 0) {
      options.textBytes = std::atoi(value);
    } else if (std::strcmp(name, "--start") == 0) {
      options.firstSecond = dateSeconds(value);
    } else if (std::strcmp(name, "--days") == 0) {
      days = std::atoi(value);
    } else {
      return usage();
    }
  }
  if (options.users < 1 || options.subjects < 1 || messages < 0 || days < 1 ||
      options.firstSecond == arvelt::INVALID_SECONDS) {
    return usage();
  }
  options.spanSeconds = static_cast<uint32_t>(days) * 86400u;
  AreaContent content(options);
  if (format == "fido") return writeFido(path, content, messages);
  return usage();
}
