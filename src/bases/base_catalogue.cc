/*
 * Answers questions about a kind of base from one constant table, KINDS, with a row per kind. The
 * lookups by letter and by word walk its rows. The functions that take a selection first turn its
 * letter into a row through baseKindOf, then call that row's function pointers or read its names,
 * so they need no branch per format. The helpers ahead of the table are the functions the rows
 * point to; they build file names and match them to the disk without regard to letter case.
 */
#include "bases/base_catalogue.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <initializer_list>
#include <string_view>

#include "bases/base_paths.h"
#include "bases/fido_base.h"
#include "bases/hudson_base.h"
#include "bases/jam_base.h"
#include "bases/squish_base.h"
#include "bases/stat_data_base.h"
#include "common/letter_case.h"

namespace arvelt {

namespace {

template <typename Reader>
std::unique_ptr<MessageBase> createAt(const BaseSelection& selection) {
  // The board number of the selection is dropped here, which is why Hudson has a create function
  // of its own.
  return std::make_unique<Reader>(selection.basePath);
}

std::unique_ptr<MessageBase> createHudson(const BaseSelection& selection) {
  return std::make_unique<HudsonBase>(selection.basePath, selection.boardNumber);
}

// A function rather than a null pointer in the row, because createBase calls create without
// testing it.
std::unique_ptr<MessageBase> createNone(const BaseSelection&) { return nullptr; }

// Where no file matches in any letter case, this is still the lower-case name, and the access test
// in areaFilesPresent then fails on it.
std::string jamHeaderFile(const std::string& basePath) {
  return findIgnoringCase(baseFilePath(basePath, JAM_EXTENSIONS, "jhr"));
}

std::string hudsonHeaderFile(const std::string& basePath) {
  return findIgnoringCase(joinPath(basePath, "msghdr.bbs"));
}

// The files of |basePath| with the extensions |extensions| of a family
// whose other members it may name, those that exist.
std::vector<std::string> existingFamilyFiles(const std::string& basePath,
                                             std::span<const char* const> family,
                                             std::initializer_list<const char*> extensions) {
  std::vector<std::string> files;
  for (const char* extension : extensions) {
    std::string found = findIgnoringCase(baseFilePath(basePath, family, extension));
    // findIgnoringCase hands back its argument when nothing matches, so a name it returns need not
    // exist until this test passes.
    if (access(found.c_str(), F_OK) == 0) files.push_back(found);
  }
  return files;
}

std::vector<std::string> squishFiles(const std::string& basePath) {
  return existingFamilyFiles(basePath, SQUISH_EXTENSIONS, {"sqd", "sqi", "sql"});
}

std::vector<std::string> jamFiles(const std::string& basePath) {
  return existingFamilyFiles(basePath, JAM_EXTENSIONS, {"jhr", "jdt", "jdx", "jlr"});
}

// The files of the directory |basePath| whose names, in lower case,
// |isRead| takes.
template <bool (*isRead)(std::string_view lowerName)>
std::vector<std::string> directoryFiles(const std::string& basePath) {
  std::vector<std::string> files;
  DIR* listing = opendir(basePath.c_str());
  // A directory that cannot be listed gives the same empty result as one without matching files.
  if (listing == nullptr) return files;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    std::string lower = name;
    // The cast to unsigned char matters for name bytes above 127: tolower is undefined for a
    // negative value other than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The lower-case copy serves the test alone; the path keeps the spelling on disk, which a
    // case-sensitive file system needs to find the file.
    if (isRead(lower)) files.push_back(joinPath(basePath, name));
  }
  closedir(listing);
  return files;
}

bool isHudsonFile(std::string_view name) {
  return name.starts_with("msg") && name.ends_with(".bbs");
}
bool isFidoFile(std::string_view name) { return name.ends_with(".msg"); }

constexpr BaseStores MESSAGE_AREA = {false, false, true};
constexpr BaseStores STAT_DATA = {true, true, false};

// The rows are filled by position, so their values must follow the field order of BaseKind.
// Letters and words must stay unique, since a lookup returns the first row that matches. A null
// headerFile makes areaFilesPresent answer true, while create must not be null.
constexpr BaseKind KINDS[] = {
    {SQUISH_LETTER, "squish", "s", "Squish", "squish", false, MESSAGE_AREA, createAt<SquishBase>,
     nullptr, squishFiles},
    {JAM_LETTER, "jam", "j", "JAM", "jam", false, MESSAGE_AREA, createAt<JamBase>, jamHeaderFile,
     jamFiles},
    {HUDSON_LETTER, "hudson", "h", "Hudson", "hudson", true, MESSAGE_AREA, createHudson,
     hudsonHeaderFile, directoryFiles<isHudsonFile>},
    {FIDO_LETTER, "fido", "f", "Opus/Fido", "fido", false, MESSAGE_AREA, createAt<FidoBase>,
     nullptr, directoryFiles<isFidoFile>},
    {STAT_DATA_LETTER, "sdf", "d", "Stat Data File", "sdf", false, STAT_DATA,
     createAt<StatDataBase>, nullptr, nullptr},
    // A node's area list: no base of its own, but a base of each area it
    // lists (the node run reads them one after another).
    {AREA_LIST_LETTER, "areas", "a", "Area list", "areas", false, MESSAGE_AREA, createNone, nullptr,
     nullptr},
};

}  // namespace

std::span<const BaseKind> baseKinds() { return KINDS; }

// A selection with no base word keeps letter 0, which no row has, so it ends in nullptr here.
const BaseKind* baseKindOfLetter(char letter) {
  for (const BaseKind& kind : KINDS) {
    if (kind.letter == letter) return &kind;
  }
  return nullptr;
}

const BaseKind* baseKindOfWord(const char* token) {
  for (const BaseKind& kind : KINDS) {
    if (compareNoCase(token, kind.word) == 0 || compareNoCase(token, kind.shortWord) == 0) {
      return &kind;
    }
  }
  return nullptr;
}

bool areaFilesPresent(const BaseSelection& selection) {
  const BaseKind* kind = baseKindOf(selection);
  if (kind == nullptr || kind->headerFile == nullptr) return true;
  // R_OK asks for read permission, so a header file that exists but may not be read counts as
  // absent too.
  return access(kind->headerFile(selection.basePath).c_str(), R_OK) == 0;
}

std::unique_ptr<MessageBase> createBase(const BaseSelection& selection) {
  const BaseKind* kind = baseKindOf(selection);
  // An area list also gives nullptr, through createNone, so a null result does not prove that no
  // kind was chosen.
  return kind == nullptr ? nullptr : kind->create(selection);
}

std::string areaDescription(const BaseSelection& selection) {
  const BaseKind* kind = baseKindOf(selection);
  if (kind == nullptr) return "";
  std::string description = kind->displayName;
  description.append(" ").append(selection.basePath);
  if (kind->takesBoardNumber) description.append(" ").append(std::to_string(selection.boardNumber));
  return description;
}

int32_t hudsonBoardOf(std::string_view word) {
  // Three digits keep the sum at 999 or less, so it cannot overflow. "007" gives 7, while "0007"
  // is refused for its length.
  if (word.empty() || word.size() > 3) return 0;
  int32_t board = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return 0;
    board = board * 10 + (c - '0');
  }
  // 0 can stand for failure because it lies below the first board: "0" and "256" both end as 0
  // here.
  return board >= HUDSON_FIRST_BOARD && board <= HUDSON_LAST_BOARD ? board : 0;
}

}  // namespace arvelt
