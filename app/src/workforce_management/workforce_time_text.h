#pragma once

// Times of the assignment history: an ISO 8601 date-time (local time when it
// carries no offset) written in local time as "2024-03-01 09:05:00", or
// "Time unknown" when the value cannot be read as one.

#include "workforce_management/workforce_text.h"

#include <QString>

QString workforceTimeText(const WorkforceJson &value);
