#include "stats/origin_stats.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/letter_case.h"
#include "stats/radix_order.h"
#include "stats/statistics.h"

namespace arvelt {

namespace {

// A net or node with the figures that rank it, sorted by value: the
// ranking reads no record through its pointer.
template <typename Stat>
struct RankedStat {
  int32_t messages;
  uint64_t bytes;
  uint64_t key;  // its address as one number, unique in the table
  const Stat* stat;
};

// Most messages first, then most bytes, then by address.
template <typename Stat>
void rankStats(std::vector<RankedStat<Stat>>& ranked, std::vector<const Stat*>& into) {
  using Entry = RankedStat<Stat>;
  stableRadixOrder(ranked, [](const Entry& entry) { return entry.key; });
  stableRadixOrder(ranked, [](const Entry& entry) { return ~entry.bytes; });
  stableRadixOrder(ranked,
                   [](const Entry& entry) { return ~static_cast<uint32_t>(entry.messages); });
  into.clear();
  into.reserve(ranked.size());
  for (const Entry& entry : ranked) into.push_back(entry.stat);
}

// The entries of a net (zone and net of |address|, its node and point 0)
// and of a program of |totals|, found by their hash or added at the first
// message.

NetStat& netEntry(OriginTotals& totals, const FidoAddress& address, uint64_t hash) {
  uint32_t key = address.netKey();
  NetStat* net =
      totals.netIndex.find(hash, [&](const NetStat* s) { return s->net.netKey() == key; });
  if (net == nullptr) {
    net = &totals.nets.emplace_back();
    net->net = FidoAddress{address.zone, address.net, 0, 0};
    totals.netIndex.add(hash, net);
  }
  return *net;
}

ProgramStat& programEntry(OriginTotals& totals, std::string_view name, uint64_t hash) {
  ProgramStat* program = totals.programIndex.find(hash, [&](const ProgramStat* s) {
    return s->name.size() == name.size() &&
           compareNoCasePrefix(s->name.c_str(), name.data(), name.size()) == 0;
  });
  if (program == nullptr) {
    program = &totals.programs.emplace_back();
    program->name = std::string(name);
    totals.programIndex.add(hash, program);
  }
  return *program;
}

}  // namespace

void NodeTable::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.resize(old.empty() ? 64 : old.size() * 2);
  mask_ = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.used) continue;
    std::size_t i = nodeHashOf(slot.stat.node) & mask_;
    while (slots_[i].used) i = (i + 1) & mask_;
    slots_[i] = slot;
  }
}

void OriginTotals::countOrigin(const MessageDigest& digest) {
  const MessageOrigin& origin = digest.origin->origin;
  uint32_t writtenBytes = digest.text.writtenBytes;
  ++messages;
  // The nets are the sums of their nodes, made in the ranking.
  if (origin.addressKnown) {
    FidoAddress address = nodeOf(origin.address);
    NodeStat& node = nodes.entry(address, nodeHashOf(address));
    ++node.messages;
    node.bytes += writtenBytes;
  } else {
    ++unknownOrigin;
  }
  if (origin.nameLength == 0 && origin.versionLength == 0) {
    ++unknownProgram;
    return;
  }
  // Most messages come from the program and version of the one before:
  // the same program text, and the same NULs behind it, counts at once.
  if (lastProgram_ != nullptr &&
      std::memcmp(origin.program, lastProgramText_, sizeof(lastProgramText_)) == 0) {
    ++lastProgram_->messages;
    ++lastProgram_->lastVersion->second;
    return;
  }
  std::memcpy(lastProgramText_, origin.program, sizeof(lastProgramText_));
  std::string_view name = origin.name();
  std::string_view version = origin.version();
  // Else often from the program of the one before, spelt the same.
  ProgramStat* program = lastProgram_;
  if (program == nullptr || lastProgramHash_ != origin.nameHash ||
      std::string_view(lastName_, lastNameLength_) != name) {
    program = &programEntry(*this, name, origin.nameHash);
    std::memcpy(lastName_, name.data(), name.size());
    lastNameLength_ = name.size();
  }
  lastProgram_ = program;
  lastProgramHash_ = origin.nameHash;
  ++program->messages;
  // Most messages of a program come with the version of the one before.
  if (program->lastVersion == nullptr || program->lastVersion->first != version) {
    auto counted = program->versionCounts.find(version);
    if (counted == program->versionCounts.end()) {
      counted = program->versionCounts.emplace(std::string(version), 0).first;
    }
    program->lastVersion = &*counted;
  }
  ++program->lastVersion->second;
}

void addOriginTotals(OriginTotals& into, const OriginTotals& area) {
  into.counted = into.counted || area.counted;
  into.textsKept = into.textsKept && area.textsKept;
  area.nodes.forEach([&](const NodeStat& node) {
    NodeStat& listed = into.nodes.entry(node.node, nodeHashOf(node.node));
    listed.messages += node.messages;
    listed.bytes += node.bytes;
  });
  for (const ProgramStat& program : area.programs) {
    ProgramStat& listed = programEntry(into, program.name, programNameHash(program.name));
    listed.messages += program.messages;
    for (const auto& [version, messages] : program.versionCounts) {
      listed.versionCounts[version] += messages;
    }
  }
  into.messages += area.messages;
  into.unknownOrigin += area.unknownOrigin;
  into.unknownProgram += area.unknownProgram;
}

void rankOrigins(OriginTotals& totals) {
  // Each net from the nodes counted in it.
  totals.nets.clear();
  totals.netIndex = RecordIndex<NetStat>();
  std::vector<RankedStat<NodeStat>> nodes;
  nodes.reserve(totals.nodes.size());
  totals.nodes.forEach([&](const NodeStat& node) {
    NetStat& net = netEntry(totals, node.node, hashFinish(0, node.node.netKey(), 4));
    net.messages += node.messages;
    net.bytes += node.bytes;
    ++net.nodes;
    nodes.push_back({node.messages, node.bytes, node.node.nodeKey(), &node});
  });
  std::vector<RankedStat<NetStat>> nets;
  nets.reserve(totals.nets.size());
  for (const NetStat& net : totals.nets) {
    nets.push_back({net.messages, net.bytes, net.net.netKey(), &net});
  }
  rankStats(nets, totals.netsRanked);
  rankStats(nodes, totals.nodesRanked);
  totals.programsRanked.clear();
  for (ProgramStat& program : totals.programs) {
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
