// The system date, read afresh at every call.
#pragma once

int CurrentYear();
