#include "support/hostile_names.h"

#include <cstdio>

#include "support/fido_writer.h"

namespace arvelt::testing {

const std::vector<std::string>& hostileNames() {
  static const std::vector<std::string> names = {
      "<script>alert(1)</script>",
      "\"><img src=x onerror=alert(1)>",
      "</table>",
      "&amp; &lt;b&gt;",
      "\x1b[2J\x1b[31mRed\x1b]0;title\x07",
      "Tab\there 'quoted' \\ back",
      "J\x94rg M\x81ller \x8e\xe1",
  };
  return names;
}

void writeHostileNamesArea(const std::string& directory) {
  const std::vector<std::string>& names = hostileNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    char date[32];
    std::snprintf(date, sizeof(date), "%02d Mar 24  %02d:00:00", static_cast<int>(i + 1),
                  static_cast<int>(i));
    const std::string& next = names[(i + 1) % names.size()];
    // The text also names its program and its origin with the hostile
    // text: a PID kludge, a tear line and an Origin line.
    std::string number = std::to_string(i + 1);
    writeFidoMessage(directory, number + ".MSG",
                     {names[i], next, next, date,
                      "\x01PID: " + names[i] + " 1." + number + "\rText of message " + number +
                          ".\r> quoted line\r--- " + next + "\r * Origin: " + names[i] +
                          " (2:5020/" + number + ")\r"});
  }
}

}  // namespace arvelt::testing
