// The analyser: entry of the school, ages, the split by sex, the oldest girl and boy, and the
// result screens.
#pragma once

#include <cstdint>

#include "common/student.h"

struct AnalyserState {
  TElemTable School;
  int32_t StudentCount;
  TElemTable Girls;
  int32_t GirlCount;
  TElemTable Boys;
  int32_t BoyCount;
  int32_t OldestGirl;
  int32_t OldestGirlAge;
  int32_t OldestBoy;
  int32_t OldestBoyAge;
};

// The program's state, all zero at start.
extern AnalyserState Analyser;

void ReadSchool();
int32_t AgeOf(const BoundedText<11>& personalId);
void SplitBySex(const TElemTable& school, int32_t studentCount, TElemTable& girls,
                int32_t& girlCount, TElemTable& boys, int32_t& boyCount);
void FindOldest(const TElemTable& table, int32_t count, char sex, int32_t& index, int32_t& age);
void ShowTable(const BoundedText<255>& title, const TElemTable& table, int32_t count);
void ShowResults();

// The whole pass from the entry to the last key.
void RunAnalyser();
