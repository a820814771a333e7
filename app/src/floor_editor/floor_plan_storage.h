#pragma once

// Reading and writing a level's floor plan in the local key-value store.
// Callers check that their screen is still open after each co_await.

#include "floor_editor/floor_plan_document.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class FloorPlanStorage final
{
public:
    // "velmar.floor.preview.v1." followed by the level number.
    static QString keyName(int level);
    // "velmar.floor.preview.backup.v1." followed by the level number: the
    // stored text of a plan that was not read in full, kept there before a
    // save replaces it.
    static QString backupKeyName(int level);

    // The level's plan: the defaults when nothing is saved; what could be
    // taken over, with readFailed set, when the saved text is damaged, the
    // key holds another kind or the store cannot be opened.
    static QCoro::Task<FloorPlanLoad> load(int level);

    // Writes the document text (FloorPlanDocument::state()) under the
    // level's key, after `backup` under the backup key when given. False
    // when the store cannot be opened or reports a write as not done (the
    // plan is not written when its backup was not).
    static QCoro::Task<bool> save(int level, QString text, std::optional<QString> backup = std::nullopt);
};
