#pragma once

// Reading and writing a level's floor plan in the local key-value store.
// Callers check that their screen is still open after each co_await.

#include "floor_editor/floor_plan_document.h"

#include <QCoro/QCoroTask>
#include <QString>

class FloorPlanStorage final
{
public:
    // "velmar.floor.preview.v1." followed by the level number.
    static QString keyName(int level);

    // The level's plan: the defaults when nothing is saved; what could be
    // taken over, with readFailed set, when the saved text is damaged, the
    // key holds another kind or the store cannot be opened.
    static QCoro::Task<FloorPlanLoad> load(int level);

    // Writes the document text (FloorPlanDocument::state()) under the
    // level's key. False when the store cannot be opened or reports the
    // write as not done.
    static QCoro::Task<bool> save(int level, QString text);
};
