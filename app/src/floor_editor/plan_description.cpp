/*
 * Builds the description as a list of sentences joined by single spaces, reading everything from
 * the model at the time of the call, so the text is a snapshot that has to be asked for again
 * after a change.
 */
#include "floor_editor/plan_description.h"

#include "floor_editor/floor_editor_model.h"

#include <QStringList>

QString planDescription(const FloorEditorModel &model)
{
    const FloorPlanDocument &document = model.document();
    QStringList sentences;
    sentences << QStringLiteral("Level %1 plan, %2: %3 items, %4 zones.")
                     .arg(model.level())
                     .arg(model.dimensionsText())
                     .arg(document.items().size())
                     .arg(document.zones().size());
    sentences << QStringLiteral("Tool: %1.").arg(model.tool());
    // The selection and the unfinished zone add a sentence only while there is one, rather than
    // saying that there is none.
    if (const std::optional<QString> selected = model.selectedName())
        sentences << QStringLiteral("Selected: %1.").arg(*selected);
    if (model.isDrawingZone())
        sentences << QStringLiteral("Zone being drawn: %1.").arg(model.pointsText());
    sentences << QStringLiteral("Tap to use the current tool. Arrow keys move the cross, Enter taps at it. "
                                "With Select: drag an item to move it, F2 renames, Delete removes.");
    return sentences.join(QLatin1Char(' '));
}
