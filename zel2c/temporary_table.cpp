// The temporaries of a block by type and number; see temporary_table.h.
#include "temporary_table.h"

#include <cstring>

#include "cfront/chain_failure.h"

namespace zel2c {

namespace {

// A number is written without leading zeros, so that each name has one slot,
// and has at most this many digits, so that the slots stay few.
constexpr std::size_t MAX_DIGITS = 7;

}  // namespace

// kinds_ grows only here. Later code keeps pointers to its elements (set_) and to their cType
// texts (Temporary::cType), which adding a kind afterwards could leave dangling.
TemporaryTable::TemporaryTable(const std::map<std::string, std::string>& types) {
  for (const auto& type : types) kinds_.push_back(Kind{type.first, type.second, {}});
}

void TemporaryTable::clear() {
  // Only the slots this block set are zeroed, so the cost follows its temporaries and not the
  // highest number seen. This must come before set_.clear(), which forgets where they are.
  for (const auto& slot : set_) slot.first->slots[slot.second] = 0;
  set_.clear();
  declared_.clear();
}

bool TemporaryTable::parse(const char* name, std::size_t length, Kind*& kind, std::size_t& number) {
  kind = nullptr;
  // The shortest name has five characters, as in "!!a_0".
  if (length < 5 || name[0] != '!' || name[1] != '!') return false;
  // The search stops at length because in declare the name is followed by the rest of the list,
  // not by a null. The first '_' ends the type, so a type cannot contain one.
  const char* underscore = static_cast<const char*>(std::memchr(name + 2, '_', length - 2));
  if (!underscore || underscore == name + 2) return false;
  const char* digits = underscore + 1;
  std::size_t count = static_cast<std::size_t>(name + length - digits);
  // "!!loc_0" passes and "!!loc_07" does not.
  if (count == 0 || count > MAX_DIGITS || (digits[0] == '0' && count > 1)) return false;
  number = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    number = number * 10 + static_cast<std::size_t>(digits[i] - '0');
  }
  std::size_t typeLength = static_cast<std::size_t>(underscore - (name + 2));
  for (Kind& k : kinds_)
    if (k.name.size() == typeLength && std::memcmp(k.name.data(), name + 2, typeLength) == 0) kind = &k;
  return kind != nullptr;
}

void TemporaryTable::declare(const char* vars) {
  const char* p = vars;
  while (*p) {
    const char* comma = std::strchr(p, ',');
    std::size_t length = comma ? static_cast<std::size_t>(comma - p) : std::strlen(p);
    if (length > 0) {
      Kind* kind = nullptr;
      std::size_t number = 0;
      if (!parse(p, length, kind, number)) {
        std::string name(p, length);
        // parse does not say why it failed, so the shape is checked again: "!!foo_3" without an
        // AD_TYPE_foo binding is reported as an undeclared type, "!!loc_07" as a misnamed
        // temporary.
        if (kind == nullptr && name.size() > 2) {
          std::size_t underscore = name.find('_', 2);
          bool named = name.compare(0, 2, "!!") == 0 && underscore != std::string::npos && underscore > 2;
          std::string digits = named ? name.substr(underscore + 1) : "";
          bool number = !digits.empty() && digits.size() <= MAX_DIGITS &&
                        digits.find_first_not_of("0123456789") == std::string::npos &&
                        (digits[0] != '0' || digits.size() == 1);
          if (named && number) {
            std::string type = name.substr(2, underscore - 2);
            throw cfront::ChainFailure("the temporary '" + name + "' is of type " + type + ", which no AD_TYPE_" +
                                       type + " binding declares as a local scalar");
          }
        }
        throw cfront::ChainFailure("the temporary '" + name + "' of VARS_A is not named !!TYPE_NUMBER");
      }
      // Number 5 in an empty kind makes six slots, the five before it holding 0 for none.
      if (kind->slots.size() <= number) kind->slots.resize(number + 1, 0);
      if (kind->slots[number] == 0) {
        declared_.push_back(Temporary{"ad_" + std::string(p + 2, length - 2), kind->cType.c_str(), false});
        // Taken after the push, the size is 1 + the new index: the first temporary stores 1,
        // leaving 0 free to mean none.
        kind->slots[number] = static_cast<int>(declared_.size());
        set_.emplace_back(kind, number);
      }
    }
    // After a trailing comma p stands on the final null, which ends the loop.
    if (!comma) break;
    p = comma + 1;
  }
}

// The pointer leads into declared_, so it holds only until the next declare or clear.
TemporaryTable::Temporary* TemporaryTable::find(const char* name) {
  Kind* kind = nullptr;
  std::size_t number = 0;
  // The bound is tested before the slot is read, as slots reach only to the highest number
  // declared so far.
  if (!parse(name, std::strlen(name), kind, number) || number >= kind->slots.size() || kind->slots[number] == 0)
    return nullptr;
  return &declared_[static_cast<std::size_t>(kind->slots[number] - 1)];
}

}  // namespace zel2c
