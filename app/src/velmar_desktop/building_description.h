#pragma once

// What the building canvas shows, in words, for assistive technology: the
// selected level and pin, and per level its pins and simulated workers.

#include "velmar_desktop/mark.h"

#include <QMap>
#include <QString>

#include <optional>

struct BuildingSight
{
    std::optional<int> selectedLevel;
    std::optional<QString> selectedMark;
    const MarkList *marks = nullptr;          // null counts as none
    const QMap<int, int> *simulated = nullptr; // workers per level; null counts as none
    int activeAlerts = 0;
    bool demonstration = false;
};

QString buildingDescription(const BuildingSight &sight);
