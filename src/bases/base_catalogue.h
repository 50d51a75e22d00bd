#ifndef ARVELT_BASES_BASE_CATALOGUE_H_
#define ARVELT_BASES_BASE_CATALOGUE_H_

// The kinds of message base a run can read, in one table: for each its
// type letter (the key a selection keeps), its base words, its names, what
// it stores and how its reader is made. Everything that differs by kind
// asks this table, so that a new kind is one more row.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bases/message_base.h"

namespace arvelt {

// What a kind of base stores beyond the sender, addressee, subject and time
// written that every base has.
struct BaseStores {
  bool echoTags;      // each message names its area
  bool arrivalTimes;  // when each message arrived, which the statistics count
  // The text itself, which the statistics measure (quotes among it); false
  // where only a ready-made text size stands for it.
  bool texts;
};

// The boards a Hudson base holds.
constexpr int32_t HUDSON_FIRST_BOARD = 1;
constexpr int32_t HUDSON_LAST_BOARD = 255;

// The board that |word| of an area list or of arvelt-sdf's command line
// names: HUDSON_FIRST_BOARD to HUDSON_LAST_BOARD in at most three decimal
// digits and nothing else; 0 for any other word.
int32_t hudsonBoardOf(std::string_view word);

// The choice of base a command line makes.
struct BaseSelection {
  char baseType = 0;  // the letter of a BaseKind; 0 when no base word was seen
  std::string basePath;
  int32_t boardNumber = 0;  // only for a kind that takesBoardNumber, 1 to 255
};

struct BaseKind {
  char letter;
  const char* word;         // "squish", matched without regard to letter case
  const char* shortWord;    // "s"
  const char* displayName;  // as the console's area line names it: "Squish"
  const char* jsonWord;     // as the JSON document's area names it
  bool takesBoardNumber;    // the base word is followed by a board number
  BaseStores stores;
  // The reader of the selected area, not yet opened.
  std::unique_ptr<MessageBase> (*create)(const BaseSelection& selection);
  // The file whose absence the reader takes for an empty area rather than
  // for an area it cannot open; nullptr where open() tells for itself.
  std::string (*headerFile)(const std::string& basePath);
  // The files of the area at |basePath| that exist and that its reader
  // reads, so that a writer that takes the area as input can refuse to
  // write over one of them; nullptr where no writer takes it (the stat data
  // file is not imported).
  std::vector<std::string> (*existingFiles)(const std::string& basePath);
};

// The type letters of the kinds, for the few places that name one format
// (a tosser's area list that says "JAM", say).
constexpr char SQUISH_LETTER = 'M';
constexpr char JAM_LETTER = 'J';
constexpr char HUDSON_LETTER = 'Q';
constexpr char FIDO_LETTER = 'O';
constexpr char STAT_DATA_LETTER = 'S';
// The letter of the kind that selects a node's list of areas rather than
// one base: its reader is none (createBase gives nullptr).
constexpr char AREA_LIST_LETTER = 'A';

// Every kind, in the order the usage text names them.
std::span<const BaseKind> baseKinds();

// The kind of type letter |letter|, or nullptr.
const BaseKind* baseKindOfLetter(char letter);

// The kind whose base word or short word |token| is (ASCII letter case
// ignored), or nullptr.
const BaseKind* baseKindOfWord(const char* token);

// The kind |selection| chose, or nullptr when it chose none.
inline const BaseKind* baseKindOf(const BaseSelection& selection) {
  return baseKindOfLetter(selection.baseType);
}

// Whether the header file of |selection|'s area is there, where its reader
// would take a missing one for an empty area (JAM, Hudson); true for the
// other kinds, whose open() tells for itself. An area whose header file is
// missing is missing, not empty.
bool areaFilesPresent(const BaseSelection& selection);

// The reader of |selection|, not yet opened; nullptr when no kind was chosen.
std::unique_ptr<MessageBase> createBase(const BaseSelection& selection);

// The area as the console's "Area: " line names it: the kind's name and the
// path as given ("JAM /fido/sysop", "Hudson /fido/hudson 3"); "" for no base.
std::string areaDescription(const BaseSelection& selection);

}  // namespace arvelt

#endif  // ARVELT_BASES_BASE_CATALOGUE_H_
