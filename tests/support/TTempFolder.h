/*
 * Gives a test files of its own for the life of one object: names are relative to the folder, and
 * Write creates the subfolders they need.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kronvel::test {

// A fresh folder under the system's temporary folder, removed afterwards.
class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kronvel-XXXXXX").string();
    // mkdtemp puts the chosen name over the X's, so it needs the string's own buffer.
    Folder = ::mkdtemp(pattern.data());
  }
  ~TTempFolder() {
    std::error_code error;
    std::filesystem::remove_all(Folder, error);
  }

  std::string Path(const std::string& name) const { return (Folder / name).string(); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as empty.
  std::string Read(const std::string& name) const {
    std::ifstream file(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

 private:
  std::filesystem::path Folder;
};

}  // namespace kronvel::test
