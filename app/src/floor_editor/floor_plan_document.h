#pragma once

// The saved floor plan of one level as the editor holds it: the applied plan
// size in metres, the texts of the two dimension fields, and the placed items
// and drawn zones. state() is the document text that is saved and compared to
// tell whether there are unsaved changes.

#include "floor_editor/floor_item.h"
#include "floor_editor/floor_zone.h"

#include <QList>
#include <QString>

#include <optional>

struct FloorPlanLoad;

class FloorPlanDocument final
{
public:
    static constexpr double defaultWidth = 20.0;
    static constexpr double defaultLength = 15.0;
    static constexpr double maximumDimension = 10000.0;

    // A plan as it stands for a level without a saved one: 20 m by 15 m, the
    // fields reading "20" and "15", nothing placed.
    FloorPlanDocument();

    // Takes a stored text over in order (an object; "width"; "length"; the
    // field texts; "items"; "zones"); the first step that fails ends it and
    // what was taken before stays.
    static FloorPlanLoad takeOver(const QString &stored);
    static FloorPlanLoad takeOver(const std::string &storedUtf8);

    // A dimension field's text as a dimension: trimmed, in the number
    // syntax, finite, greater than 0 and at most 10000.
    static std::optional<double> validDimension(const QString &text);

    // The applied plan size; it sizes the drawing.
    double planWidth() const { return m_planWidth; }
    double planLength() const { return m_planLength; }

    QString widthText() const { return m_widthText; }
    QString lengthText() const { return m_lengthText; }
    void setWidthText(const QString &text) { m_widthText = text; }
    void setLengthText(const QString &text) { m_lengthText = text; }

    // True when both field texts are valid dimensions.
    bool dimensionsValid() const;
    // Makes the field values the plan size; false (and nothing changes)
    // when either field is not a valid dimension.
    bool applyDimensions();

    // Shared with the painter by reference; change them in place.
    QList<FloorItem> &items() { return m_items; }
    const QList<FloorItem> &items() const { return m_items; }
    QList<FloorZone> &zones() { return m_zones; }
    const QList<FloorZone> &zones() const { return m_zones; }

    // The compact document text of the present state: "width" and "length"
    // parsed from the field texts (null when a text is not a number), then
    // the items and zones as they stand.
    QString state() const;
    std::string stateUtf8() const;

private:
    double m_planWidth = defaultWidth;
    double m_planLength = defaultLength;
    QString m_widthText;
    QString m_lengthText;
    QList<FloorItem> m_items;
    QList<FloorZone> m_zones;
};

// What loading a stored plan gave: the document as far as it could be taken
// over, and whether some of it could not be read (then the editor shows
// FloorPlanLoad::readErrorMessage once).
struct FloorPlanLoad
{
    static constexpr const char *readErrorMessage = "Saved floor data could not be read.";
    // Follows the read message when a stored text was there: saving would
    // replace what could not be read.
    static constexpr const char *backupNote = "Saving keeps a backup of the saved plan first.";

    FloorPlanDocument document;
    bool readFailed = false;
    // Some of the text was taken over (at least its width): it was an
    // object with a usable width.
    bool tookAnything = false;
    // The stored text when there was one and it was not read in full.
    std::optional<QString> unreadText;
};
