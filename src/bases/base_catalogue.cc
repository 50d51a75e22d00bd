#include "bases/base_catalogue.h"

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
  return std::make_unique<Reader>(selection.basePath);
}

std::unique_ptr<MessageBase> createHudson(const BaseSelection& selection) {
  return std::make_unique<HudsonBase>(selection.basePath, selection.boardNumber);
}

std::unique_ptr<MessageBase> createNone(const BaseSelection&) { return nullptr; }

std::string jamHeaderFile(const std::string& basePath) {
  return findIgnoringCase(baseFilePath(basePath, JAM_EXTENSIONS, "jhr"));
}

std::string hudsonHeaderFile(const std::string& basePath) {
  return findIgnoringCase(joinPath(basePath, "msghdr.bbs"));
}

constexpr BaseStores MESSAGE_AREA = {false, false, true};
constexpr BaseStores STAT_DATA = {true, true, false};

constexpr BaseKind KINDS[] = {
    {'M', "squish", "s", "Squish", "squish", false, MESSAGE_AREA, createAt<SquishBase>, nullptr},
    {'J', "jam", "j", "JAM", "jam", false, MESSAGE_AREA, createAt<JamBase>, jamHeaderFile},
    {'Q', "hudson", "h", "Hudson", "hudson", true, MESSAGE_AREA, createHudson, hudsonHeaderFile},
    {'O', "fido", "f", "Opus/Fido", "fido", false, MESSAGE_AREA, createAt<FidoBase>, nullptr},
    {'S', "sdf", "d", "Stat Data File", "sdf", false, STAT_DATA, createAt<StatDataBase>, nullptr},
    // A node's area list: no base of its own, but a base of each area it
    // lists (the node run reads them one after another).
    {AREA_LIST_LETTER, "areas", "a", "Area list", "areas", false, MESSAGE_AREA, createNone,
     nullptr},
};

}  // namespace

std::span<const BaseKind> baseKinds() { return KINDS; }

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

std::unique_ptr<MessageBase> createBase(const BaseSelection& selection) {
  const BaseKind* kind = baseKindOf(selection);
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

}  // namespace arvelt
