#pragma once

#include <string>

namespace kronvel {

// The nick and password the login command sends, as start-up and the nick
// and password dialog set them, and whether the login commands can be used.
class TLoginValues {
 public:
  virtual ~TLoginValues() = default;
  virtual const std::string& LoginNick() const = 0;
  virtual const std::string& LoginPassword() const = 0;
  virtual void SetLoginValues(const std::string& nick, const std::string& password) = 0;
  virtual void SetLoginControlsEnabled(bool enabled) = 0;
};

}  // namespace kronvel
