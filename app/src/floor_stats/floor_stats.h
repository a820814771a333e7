#pragma once

// "Site info": the read-only summary of a level's saved floor plan, its
// dimensions and area, the counts of assets and zones and everything saved.
// Reads the plan once when it opens and writes nothing.
//
//     co_await navigation()->push(new FloorStats(level));

#include "floor_stats/floor_plan_reading.h"
#include "ui/screen.h"

#include <QCoro/QCoroTask>

class QFrame;
class QVBoxLayout;

class FloorStats final : public Screen
{
    Q_OBJECT

public:
    static constexpr int maximumColumnWidth = 950;
    static constexpr const char *readFailedText = "Could not read the saved floor plan.";
    static constexpr const char *noPlanText
        = "No saved floor plan yet. Use floor setup to add dimensions and items.";

    explicit FloorStats(int level, QWidget *parent = nullptr);
    ~FloorStats() override;

    int level() const { return m_level; }
    const FloorPlanReading &reading() const { return m_reading; }
    bool isLoading() const { return m_reading.status() == FloorPlanReading::Status::Reading; }

    // One statistic card: the caption small, the value large and bold, the
    // note small below, `width` logical pixels wide.
    static QFrame *card(const QString &caption, const QString &value, const QString &note, int width,
                        QWidget *parent = nullptr);

private:
    QCoro::Task<> load();
    void showReading();
    QWidget *buildPlanView();

    int m_level;
    FloorPlanReading m_reading;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_content = nullptr;
};
