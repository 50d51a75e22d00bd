#ifndef ARVELT_COMMON_FIDO_ADDRESS_H_
#define ARVELT_COMMON_FIDO_ADDRESS_H_

// FidoNet node addresses as Origin lines and MSGID kludges write them
// (zone:net/node[.point][@domain]) and as message headers keep them, read
// strictly: a text that is not an address gives none.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace arvelt {

// An address without its domain. Zone 0 stands for a zone the source did
// not tell (a header that keeps net and node alone); a written address
// always has one.
struct FidoAddress {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;

  bool operator==(const FidoAddress&) const = default;
  // zone:net, and zone:net/node with the point folded in, as one number
  // each: the keys the tables of nets and nodes are filed under.
  uint32_t netKey() const { return uint32_t{zone} << 16 | net; }
  uint64_t nodeKey() const { return uint64_t{netKey()} << 16 | node; }
};

// The address |text| is, nothing before or after it: a zone of 1 to 65535,
// a net and a node of 0 to 65535, an optional ".point" and an optional
// "@domain" of letters, digits, '.', '-' and '_' (at most 32). Leading
// zeros are taken; signs, blanks and any other byte are not.
std::optional<FidoAddress> parseFidoAddress(std::string_view text);
// Whether |domain| (what follows the '@') is one an address may have.
bool isAddressDomain(std::string_view domain);

// "zone:net/node", "zone:net/node.point" with a point, and "net/node" for
// zone 0.
std::string formatNode(const FidoAddress& address);
// "zone:net", "net" for zone 0.
std::string formatNet(const FidoAddress& address);

// The same into |text|, which holds any address: its length, no NUL
// behind it. The tables write one for every node counted.
constexpr std::size_t ADDRESS_TEXT_SIZE = 24;
std::size_t writeNode(const FidoAddress& address, char* text);
std::size_t writeNet(const FidoAddress& address, char* text);

}  // namespace arvelt

#endif  // ARVELT_COMMON_FIDO_ADDRESS_H_
