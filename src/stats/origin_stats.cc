#include "stats/origin_stats.h"

#include <algorithm>
#include <string_view>

#include "common/letter_case.h"
#include "stats/statistics.h"

namespace arvelt {

namespace {

std::string foldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

template <typename Stat, typename Key>
bool ranksBefore(const Stat* a, const Stat* b, Key key) {
  if (a->messages != b->messages) return a->messages > b->messages;
  if (a->bytes != b->bytes) return a->bytes > b->bytes;
  return key(a) < key(b);
}

}  // namespace

void addMessageOrigin(OriginTotals& totals, const MessageOrigin& origin, uint32_t writtenBytes) {
  ++totals.messages;
  if (origin.addressKnown) {
    NodeStat& node = totals.nodes[origin.address.nodeKey()];
    if (node.messages == 0)
      node.node = FidoAddress{origin.address.zone, origin.address.net, origin.address.node, 0};
    ++node.messages;
    node.bytes += writtenBytes;
    NetStat& net = totals.nets[origin.address.netKey()];
    if (net.messages == 0) net.net = FidoAddress{origin.address.zone, origin.address.net, 0, 0};
    ++net.messages;
    net.bytes += writtenBytes;
  } else {
    ++totals.unknownOrigin;
  }
  ProgramParts parts = splitProgram(origin.program);
  if (parts.name.empty() && parts.version.empty()) {
    ++totals.unknownProgram;
    return;
  }
  ProgramStat& program = totals.programs[foldedName(parts.name)];
  if (program.messages == 0) program.name = std::string(parts.name);
  ++program.messages;
  ++program.versionCounts[std::string(parts.version)];
}

void rankOrigins(OriginTotals& totals) {
  for (auto& [key, node] : totals.nodes) ++totals.nets[node.node.netKey()].nodes;
  totals.netsRanked.clear();
  for (const auto& [key, net] : totals.nets) totals.netsRanked.push_back(&net);
  std::sort(totals.netsRanked.begin(), totals.netsRanked.end(),
            [](const NetStat* a, const NetStat* b) {
              return ranksBefore(a, b, [](const NetStat* s) { return s->net.netKey(); });
            });
  totals.nodesRanked.clear();
  for (const auto& [key, node] : totals.nodes) totals.nodesRanked.push_back(&node);
  std::sort(totals.nodesRanked.begin(), totals.nodesRanked.end(),
            [](const NodeStat* a, const NodeStat* b) {
              return ranksBefore(a, b, [](const NodeStat* s) { return s->node.nodeKey(); });
            });
  totals.programsRanked.clear();
  for (auto& [key, program] : totals.programs) {
    program.versions.assign(program.versionCounts.begin(), program.versionCounts.end());
    std::sort(program.versions.begin(), program.versions.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    totals.programsRanked.push_back(&program);
  }
  std::sort(totals.programsRanked.begin(), totals.programsRanked.end(),
            [](const ProgramStat* a, const ProgramStat* b) {
              if (a->messages != b->messages) return a->messages > b->messages;
              int names = compareNoCase(a->name.c_str(), b->name.c_str());
              return names != 0 ? names < 0 : a->name < b->name;
            });
}

uint32_t originalPerMessage(const UserStat& user) {
  return user.fromCount <= 0 ? 0 : user.writtenBytes / static_cast<uint32_t>(user.fromCount);
}

}  // namespace arvelt
