// The system date, read afresh at every call.
#pragma once

// The local calendar year, held between 0 and 2147483647 whatever the clock says.
int CurrentYear();
