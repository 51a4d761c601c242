// The conversion of a token to a whole number shared by every number read.
#pragma once

#include <cstdint>
#include <string_view>

// An optional '+' or '-', then decimal digits that fit a signed 32-bit number, or '$' and
// hexadecimal digits that fit 32 bits, read as two's complement. False for anything else.
bool ParseWholeNumber(std::string_view token, int32_t& value);

// The decimal digits of a value, with a '-' before a negative one; returns their count (at most
// WholeNumberDigits bytes are written).
constexpr int WholeNumberDigits = 20;
int FormatWholeNumber(int64_t value, char* out);
