#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace korvane::testing {

// The bytes of a text, as a file holds them.
inline std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own for each test, and its files by name.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.path().toStdString() + "/";
  }

  // The names of the folder's files, in order.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    // Hidden ones too: a temporary left behind must show.
    for (const QString& name :
         QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
      names.push_back(name.toStdString());
    }
    return names;
  }

  std::vector<std::uint8_t> Read(const std::string& name) const {
    std::ifstream in(folder_ + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    WriteBytes(folder_ + name, bytes);
  }

  QTemporaryDir dir_;
  std::string folder_;  // ends with "/"
};

}  // namespace korvane::testing
