/*
 * Builds one paragraph from a BuildingSight: sentences are collected in a list, the optional ones
 * only when they apply, and joined with spaces at the end. The pins are counted per level first,
 * then the levels are told from 4 down to 1.
 */
#include "velmar_desktop/building_description.h"

#include <QStringList>

QString buildingDescription(const BuildingSight &sight)
{
    QStringList sentences;
    sentences << (sight.selectedLevel ? QStringLiteral("Four levels, level %1 selected.").arg(*sight.selectedLevel)
                                      : QStringLiteral("Four levels, all shown."));
    if (sight.selectedMark)
        sentences << QStringLiteral("Selected pin: %1.").arg(*sight.selectedMark);
    QMap<int, int> pins;
    if (sight.marks) {
        // A level not yet in the map starts at 0. Marks outside levels 1 to 4 are counted but not
        // told.
        for (const Mark &mark : *sight.marks)
            ++pins[mark.level];
    }
    QStringList levels;
    for (int level = 4; level >= 1; --level) {
        const int workers = sight.simulated ? sight.simulated->value(level) : 0;
        // Each arg() fills the lowest place left, so the calls must follow the order level, pins,
        // workers.
        levels << QStringLiteral("level %1: %2 pins, %3 simulated workers")
                      .arg(level)
                      .arg(pins.value(level))
                      .arg(workers);
    }
    sentences << levels.join(QStringLiteral("; ")) + QLatin1Char('.');
    if (sight.activeAlerts > 0)
        sentences << QStringLiteral("%1 active simulated alerts.").arg(sight.activeAlerts);
    if (sight.demonstration)
        sentences << QStringLiteral("The five-minute demonstration is running.");
    sentences << QStringLiteral("Drag to rotate, drag with the right button or Shift to pan, wheel or pinch to zoom;"
                                " Down and Up step through the pins, Enter or a tap selects one.");
    return sentences.join(QLatin1Char(' '));
}
