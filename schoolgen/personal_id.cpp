/*
 * Holds the day counts, by month 1 to 12, that bound DrawPersonalId's day.
 */
#include "schoolgen/personal_id.h"

const CheckedTable<uint16_t, 1, 12> MonthLengths = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
