#pragma once

// The framed panel of the desktop's side panel for the selected level:
// "LEVEL n", the saved plan's dimensions and counts in two lines (the
// label "floor-summary"), and a hint naming the desktop button that opens
// the level. It reads the plan when it is made; the desktop makes a new
// one whenever it wants the plan read again (after the floor editor
// closes). Writes nothing.

#include "floor_stats/floor_plan_reading.h"

#include <QCoro/QCoroTask>
#include <QFrame>

#include <functional>

class QLabel;

class FloorSummary final : public QFrame
{
    Q_OBJECT

public:
    using Loader = std::function<QCoro::Task<FloorPlanReading>(int level)>;

    static constexpr const char *loadingText = "Loading floor details…";
    static constexpr const char *failedText = "Could not load the saved floor details.";
    static constexpr const char *noPlanText = "No saved plan yet.";
    static constexpr const char *infoHint = "Use Open site info to view this floor.";
    static constexpr const char *setupHint = "Use Edit floor setup to change this floor.";

    // Starts reading the level's plan from the store.
    FloorSummary(int level, bool infoMode, QWidget *parent = nullptr);
    // The same with another source of readings (tests).
    FloorSummary(int level, bool infoMode, Loader loader, QWidget *parent = nullptr);
    ~FloorSummary() override;

    // Reads again; a result of an earlier reading that comes later is dropped.
    void reload();

    int level() const { return m_level; }
    bool infoMode() const { return m_infoMode; }
    const FloorPlanReading &reading() const { return m_reading; }
    QString text() const;
    QString hint() const;

    // The panel's text for a reading.
    static QString textFor(const FloorPlanReading &reading);

private:
    QCoro::Task<> read(int generation);
    void showReading();

    int m_level;
    bool m_infoMode;
    Loader m_loader;
    int m_generation = 0;
    FloorPlanReading m_reading;
    QLabel *m_text = nullptr;
    QLabel *m_hint = nullptr;
};
