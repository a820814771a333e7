#pragma once

#include <QString>

// A fresh request identity: a random version-4 UUID in lower case, drawn from
// the system's cryptographically secure source.
QString workforceRequestId();
