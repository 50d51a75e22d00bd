#ifndef ARVELT_STATS_ORIGIN_STATS_H_
#define ARVELT_STATS_ORIGIN_STATS_H_

// Where the mail comes from and what wrote it: messages and bytes per net
// and per node, messages per program and version, and the users ranked by
// their share of quoted text and by their own text per message. Counted
// for each message whose author is counted, ranked once after the walk
// for all three reports.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/fido_address.h"
#include "common/message_origin.h"
#include "stats/message_digest.h"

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

struct ProgramStat {
  std::string name;  // letter case as first seen
  int32_t messages = 0;
  std::unordered_map<std::string, int32_t> versionCounts;  // "" where no version
  // Set in the ranking: the versions, most messages first, then by text.
  std::vector<std::pair<std::string, int32_t>> versions;
};

// The least messages written that rank a user among the quoters.
constexpr int32_t QUOTERS_MIN_MESSAGES = 3;

// Adds one message of |origin| whose author wrote |writtenBytes| of own text.
struct OriginTotals;
void addMessageOrigin(OriginTotals& totals, const MessageOrigin& origin, uint32_t writtenBytes);

// A MessageCounter (stats/message_counter.h) of the origins and programs
// of the messages whose author is counted, where they are asked for.
struct OriginTotals {
  void count(const MessageDigest& digest) {
    if (counted && (digest.mask & STAT_FROM))
      addMessageOrigin(*this, digest.origin, digest.text.writtenBytes);
  }

  // Whether the walk asks the base for origins and counts them, and
  // whether the base keeps the texts they and the quotes are read from.
  bool counted = false;
  bool textsKept = true;
  std::unordered_map<uint32_t, NetStat> nets;             // by FidoAddress::netKey
  std::unordered_map<uint64_t, NodeStat> nodes;           // by FidoAddress::nodeKey
  std::unordered_map<std::string, ProgramStat> programs;  // by the name, letters folded
  int32_t messages = 0;                                   // with their origin asked for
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
};

// Ranks the nets, nodes and programs.
void rankOrigins(OriginTotals& totals);

// The own text per message written of |user|: 0 for a user who wrote none.
uint32_t originalPerMessage(const UserStat& user);

}  // namespace arvelt

#endif  // ARVELT_STATS_ORIGIN_STATS_H_
