/*
 * Points the console and report sinks at the object's strings while it lives, then clears both.
 */
#include "support/output_capture.h"

namespace arvelt::testing {

OutputCapture::OutputCapture() : console_(&consoleText), report_(&reportText) {
  setConsoleSink(&console_);
  setReportSink(&report_);
}

OutputCapture::~OutputCapture() {
  setConsoleSink(nullptr);
  setReportSink(nullptr);
}

}  // namespace arvelt::testing
