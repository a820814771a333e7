#pragma once

// What the read-only views of a level (the site info screen and the floor
// summary) take from its saved floor plan. They accept a document only when
// its top level is an object with numeric "width" and "length" and array
// "items" and "zones"; the elements are listed but not checked.
//
//     const FloorPlanReading reading = co_await FloorPlanReading::load(level);
//     if (!self) co_return;               // the view was closed meanwhile
//     if (reading.status() == FloorPlanReading::Status::Accepted)
//         label->setText(reading.summaryText());

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class FloorPlanReading final
{
public:
    enum class Status {
        Reading,  // nothing read yet
        Missing,  // the level has no saved plan
        Accepted,
        Failed,   // the store cannot be opened, or the document is damaged
    };

    // One element of "items" or "zones" as the list shows it.
    struct Entry
    {
        QString name; // "Unnamed" when the member is missing or null
        QString kind; // empty when the member is missing or null
        bool zone = false;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    static constexpr const char *unnamed = "Unnamed";

    FloorPlanReading() = default;

    // Judges a stored text; none means the key has no value.
    static FloorPlanReading fromStored(const std::optional<QString> &stored);
    // Opens the store and reads the level's document.
    static QCoro::Task<FloorPlanReading> load(int level);
    static FloorPlanReading failed();

    Status status() const { return m_status; }
    double width() const { return m_width; }
    double length() const { return m_length; }
    // The stored numbers as they were read: an integer as an integer, any
    // other number in number text (20.0, 12.25).
    QString storedWidthText() const { return m_storedWidth; }
    QString storedLengthText() const { return m_storedLength; }
    int itemCount() const { return m_itemCount; }
    int zoneCount() const { return m_zoneCount; }
    // Items in order, then zones in order.
    const QList<Entry> &entries() const { return m_entries; }

    // "12.3 × 4.0 m", in one-decimal text.
    QString dimensionsText() const;
    // "49.0 m²": the product of the stored numbers, rounded for display only.
    QString areaText() const;
    // The floor summary's two lines: "12.25 × 4.0 m" and "2 assets · 1 zones".
    QString summaryText() const;

private:
    Status m_status = Status::Reading;
    double m_width = 0;
    double m_length = 0;
    QString m_storedWidth;
    QString m_storedLength;
    int m_itemCount = 0;
    int m_zoneCount = 0;
    QList<Entry> m_entries;
};
