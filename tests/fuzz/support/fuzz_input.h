// The fuzzer's input read as a stream of choices: a byte at a time, or a piece as a view into
// the fuzzer's own buffer, so that reading past it is a finding. At the end every byte is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct FuzzInput {
  std::string_view Bytes;
  bool Empty() const { return Bytes.empty(); }
  uint8_t Next() {
    if (Bytes.empty()) return 0;
    auto byte = static_cast<uint8_t>(Bytes[0]);
    Bytes.remove_prefix(1);
    return byte;
  }
  std::string_view Take(size_t count) {
    std::string_view taken = Bytes.substr(0, count);
    Bytes.remove_prefix(taken.size());
    return taken;
  }
};
