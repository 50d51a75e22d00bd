/*
 * Writes a file through a 1 MiB stdio buffer and remembers a failed write until close reports it.
 */
#include "support/output_file.h"

namespace arvelt::testing {

namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 20;

}  // namespace

OutputFile::OutputFile(const std::string& path) : stream_(std::fopen(path.c_str(), "wb")) {
  if (stream_ != nullptr) std::setvbuf(stream_, nullptr, _IOFBF, BUFFER_SIZE);
}

OutputFile::~OutputFile() { close(); }

void OutputFile::write(std::string_view bytes) {
  if (stream_ == nullptr || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) failed_ = true;
}

bool OutputFile::close() {
  if (stream_ == nullptr) return false;
  // Buffered bytes may reach the disk only here, so a full disk can first show in fclose.
  if (std::fclose(stream_) != 0) failed_ = true;
  stream_ = nullptr;
  return !failed_;
}

}  // namespace arvelt::testing
