#pragma once

// What the plan canvas shows, in words, for assistive technology: the
// plan's size, what is placed on it, the tool, the selection and a zone
// being drawn.

#include <QString>

class FloorEditorModel;

QString planDescription(const FloorEditorModel &model);
