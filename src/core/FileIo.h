#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Result.h"

namespace kronvel {

// Reads a whole file. Files larger than maxBytes are refused unread.
TResult<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes);

// Replaces the file at path with bytes, or leaves it as it was: the bytes go
// to a temporary file in the same folder, which is flushed to disk and then
// renamed over the target. A new file gets the usual permissions (0666 less
// the umask), a replaced one keeps its own.
TStatus WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);
TStatus WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace kronvel
