// Each case of a parameterised table carries its Name: the test's name is made from it, and the
// case type's printer prints it, so that a listing of the tests reads as sentences.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The name generator for INSTANTIATE_TEST_SUITE_P over cases that have a Name.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.Name);
  }
};
