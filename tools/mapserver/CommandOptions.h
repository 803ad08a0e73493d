#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Result.h"
#include "map/TMapStore.h"

namespace kronvel {

// "--name VALUE", "--name=VALUE" and "--flag" of a command of the server
// program; each at most once, nothing else.
struct TCommandOptions {
  std::map<std::string, std::string> Values;
  std::set<std::string> Flags;

  std::optional<std::string> Value(const std::string& name) const;
};

TResult<TCommandOptions> ParseCommandOptions(const std::vector<std::string>& arguments,
                                             const std::set<std::string>& valued,
                                             const std::set<std::string>& flags);

// --since / --until as seconds since 1970, or a message naming the forms.
TResult<std::optional<std::int64_t>> TimeOption(const TCommandOptions& options,
                                                const std::string& name);
// --kind lab|castle|forest.
TResult<std::optional<TMapKind>> KindOption(const TCommandOptions& options);

}  // namespace kronvel
