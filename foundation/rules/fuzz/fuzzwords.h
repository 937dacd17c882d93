// What the command-line fuzz targets share: the input as the words of a
// command line, split at its NUL bytes, after the program's name "kbl".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> FuzzCommandWords(const uint8_t* data, size_t size) {
  std::vector<std::string> words(1, "kbl");
  words.emplace_back();
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += char(data[i]);
  }
  return words;
}
