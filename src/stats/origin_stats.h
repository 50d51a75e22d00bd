#ifndef ARVELT_STATS_ORIGIN_STATS_H_
#define ARVELT_STATS_ORIGIN_STATS_H_

// Where the mail comes from and what wrote it: messages and bytes per net
// and per node, messages per program and version, and the users ranked by
// their share of quoted text and by their own text per message. Counted
// for each message whose author is counted, ranked once after the walk
// for all three reports.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/fido_address.h"
#include "common/message_origin.h"
#include "stats/message_digest.h"
#include "stats/prefetch.h"
#include "stats/record_index.h"

namespace arvelt {

struct UserStat;

struct NetStat {
  FidoAddress net;  // zone and net; node and point 0
  int32_t messages = 0;
  uint64_t bytes = 0;  // of the authors' own text, as Write counts it
  int32_t nodes = 0;   // set in the ranking
};

struct NodeStat {
  FidoAddress node;  // the point folded in: 0
  int32_t messages = 0;
  uint64_t bytes = 0;
};

// The nodes counted, each in a slot of its own of one flat table found by
// its hash: counting a message's node reads one slot, which the walk asks
// for ahead, where an index would lead from its slot to a record. The
// entries stay where they are once the counting is done.
class NodeTable {
 public:
  // The entry of |node| (its point 0), filed under |hash| (nodeHashOf);
  // added with no messages where it is new.
  NodeStat& entry(const FidoAddress& node, uint64_t hash) {
    if (4 * (used_ + 1) > 3 * slots_.size()) grow();
    uint64_t key = node.nodeKey();
    std::size_t i = hash & mask_;
    for (; slots_[i].used; i = (i + 1) & mask_) {
      if (slots_[i].stat.node.nodeKey() == key) return slots_[i].stat;
    }
    slots_[i].used = true;
    slots_[i].stat = NodeStat{node};
    ++used_;
    return slots_[i].stat;
  }
  [[gnu::always_inline]] void prefetch(uint64_t hash) const {
    if (!slots_.empty()) prefetchAddress(&slots_[hash & mask_]);
  }
  std::size_t size() const { return used_; }
  // Calls |visit| with every entry, in no order.
  template <typename Visit>
  void forEach(Visit visit) const {
    for (const Slot& slot : slots_) {
      if (slot.used) visit(slot.stat);
    }
  }

 private:
  // A slot to a half cache line: one line read for most entries.
  struct alignas(32) Slot {
    NodeStat stat;
    bool used = false;
  };
  void grow();

  std::vector<Slot> slots_;  // a power of two of them
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

// Finds a version's count by the version's text, without a copy of it.
struct VersionHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>()(text);
  }
};

struct ProgramStat {
  std::string name;  // letter case as first seen
  int32_t messages = 0;
  // "" where no version.
  std::unordered_map<std::string, int32_t, VersionHash, std::equal_to<>> versionCounts;
  // The entry of the version counted last (the map's entries stay put).
  std::pair<const std::string, int32_t>* lastVersion = nullptr;
  // Set in the ranking: the versions, most messages first, then by text.
  std::vector<std::pair<std::string, int32_t>> versions;
};

// The least messages written that rank a user among the quoters.
constexpr int32_t QUOTERS_MIN_MESSAGES = 3;

// The hash a node (its point 0) is filed under: a bijection of its key.
// Made by the counting, which has time to spare, not by the readers.
inline uint64_t nodeHashOf(const FidoAddress& node) { return hashFinish(0, node.nodeKey(), 8); }
// The node of |address|: its point folded in.
inline FidoAddress nodeOf(const FidoAddress& address) {
  return FidoAddress{address.zone, address.net, address.node, 0};
}

// A MessageCounter (stats/message_counter.h) of the origins and programs
// of the messages whose author is counted, where they are asked for.
// Counted on a thread of its own beside the walk's counters: on cache
// lines of its own, so that the walk's writes to the counters beside it in
// RunTotals do not take from under it the lines it reads every message.
struct alignas(64) OriginTotals {
  OriginTotals() = default;
  OriginTotals(const OriginTotals&) = delete;
  OriginTotals& operator=(const OriginTotals&) = delete;

  // Its records are its own: it counts on a thread of its own where the
  // walk has one to spare.
  static constexpr bool countsApart = true;
  bool counting() const { return counted; }
  void count(const MessageDigest& digest) {
    if (counted && (digest.mask & STAT_FROM)) countOrigin(digest);
  }
  // Asks for the slots of the node and the program ahead.
  [[gnu::always_inline]] void prefetch(const MessageDigest& digest) const {
    if (!counted || !(digest.mask & STAT_FROM)) return;
    const MessageOrigin& origin = digest.origin->origin;
    if (origin.addressKnown) nodes.prefetch(nodeHashOf(nodeOf(origin.address)));
    programIndex.prefetch(origin.nameHash);
  }
  void countOrigin(const MessageDigest& digest);

  // Whether the walk asks the base for origins and counts them, and
  // whether the base keeps the texts they and the quotes are read from.
  bool counted = false;
  bool textsKept = true;
  // The records, with stable addresses, and the index of each by its hash.
  // The nets are made from the nodes in the ranking.
  std::deque<NetStat> nets;
  NodeTable nodes;
  std::deque<ProgramStat> programs;
  RecordIndex<NetStat> netIndex;
  RecordIndex<ProgramStat> programIndex;
  int32_t messages = 0;  // with their origin asked for
  int32_t unknownOrigin = 0;
  int32_t unknownProgram = 0;

  // The ranking: most messages first, then most bytes, then by address;
  // programs by messages, then by name.
  std::vector<const NetStat*> netsRanked;
  std::vector<const NodeStat*> nodesRanked;
  std::vector<const ProgramStat*> programsRanked;
  // Users with QUOTERS_MIN_MESSAGES or more written, by share of quoted
  // text; users who wrote, by own text per message. Equal figures stay in
  // the order of the names.
  std::vector<const UserStat*> quoters;
  std::vector<const UserStat*> original;

 private:
  ProgramStat* lastProgram_ = nullptr;  // counted last, under lastProgramHash_
  uint64_t lastProgramHash_ = 0;
  // The name of lastProgram_ as the message counted last spelt it, and
  // the whole program text of that message, its version lastProgram_'s
  // last.
  char lastName_[PROGRAM_LENGTH];
  std::size_t lastNameLength_ = 0;
  char lastProgramText_[PROGRAM_LENGTH + 1] = {};
};

// Adds the origins counted in |area| to |into|: nets and nodes by address,
// programs by name (spelt as |into| first saw them), versions by text.
void addOriginTotals(OriginTotals& into, const OriginTotals& area);

// Ranks the nets, nodes and programs.
void rankOrigins(OriginTotals& totals);

// The own text per message written of |user|: 0 for a user who wrote none.
uint32_t originalPerMessage(const UserStat& user);

}  // namespace arvelt

#endif  // ARVELT_STATS_ORIGIN_STATS_H_
