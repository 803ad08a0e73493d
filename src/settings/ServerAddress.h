#pragma once

#include <string_view>

namespace kronvel {

// The map server's address as typed: a host name (letters, digits and
// hyphens in dot-separated labels of at most 63 characters, none beginning
// or ending with a hyphen, 253 characters in all) or a dotted IPv4 address.
bool IsServerAddress(std::string_view text);

// The map server's port as typed, spaces around it allowed: a number is
// taken when it is 1..65535; text that is no number stands for the default
// port, as it always did.
bool IsServerPort(std::string_view text);

// A port that must be given: a decimal number 1..65535, spaces around it
// allowed.
bool IsPortNumber(std::string_view text);

// A page address as typed: no spaces or control characters; empty is
// allowed (no address set).
bool IsPageAddress(std::string_view text);

}  // namespace kronvel
