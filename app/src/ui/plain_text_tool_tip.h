#pragma once

// A tool tip that shows `text` exactly as it is. Qt renders a tool tip as
// rich text when it looks like markup, so a stored name such as
// "<b>Anna</b>" or one holding an image tag would otherwise be interpreted.

#include <QString>

QString plainTextToolTip(const QString &text);
