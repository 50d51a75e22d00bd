#ifndef ARVELT_SDF_BUNDLE_READER_H_
#define ARVELT_SDF_BUNDLE_READER_H_

// A bundle of inbound echomail (*.su0, *.mo1 ...): a ZIP archive of
// packets, read with libarchive. Each packet is unpacked into memory (a
// memfd, never a file on disk) and handed on under a path the packet
// reader opens read-only. Where the program was built without libarchive,
// a bundle is refused.

#include <string>

struct archive;

namespace arvelt {

// Whether |header|, the first bytes of a file (|length| of them), begins as
// a ZIP archive does: the content decides, not the name.
bool looksLikeBundle(const unsigned char* header, int length);

class BundleReader {
 public:
  BundleReader() = default;
  ~BundleReader();
  BundleReader(const BundleReader&) = delete;
  BundleReader& operator=(const BundleReader&) = delete;

  // Whether this build reads bundles at all.
  static bool available();

  // False with error() set when |path| cannot be read as a bundle.
  bool open(const std::string& path);
  // The next packet of the bundle: its name in the bundle, and a path that
  // reads as it until the next call. False at the end, or with error() set
  // where the bundle is damaged.
  bool next(std::string& name, std::string& packetPath);
  const std::string& error() const { return error_; }

 private:
  struct archive* archive_ = nullptr;
  int memory_ = -1;  // the memfd holding the present packet
  std::string error_;
};

}  // namespace arvelt

#endif  // ARVELT_SDF_BUNDLE_READER_H_
