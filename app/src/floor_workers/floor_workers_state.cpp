#include "floor_workers/floor_workers_state.h"

QString FloorWorkersState::statusText(Status status)
{
    switch (status) {
    case Status::NotDetected:
        return QStringLiteral("Not detected");
    case Status::Simulated:
        return QStringLiteral("Simulated on floor");
    case Status::DemoOnly:
        return QStringLiteral("Demo worker · simulated on floor");
    }
    return {};
}

QColor FloorWorkersState::statusColour(Status status)
{
    return QColor::fromRgba(status == Status::NotDetected ? mutedColour : accentColour);
}

NameSet FloorWorkersState::simulatedOn(const WorkerSimulation &simulation, int level)
{
    return simulation.simulatedByLevel().value(level);
}

QList<FloorWorkersState::Card> FloorWorkersState::cards() const
{
    QList<Card> cards;
    for (const QString &name : workers)
        cards.append({name, simulated.contains(name) ? Status::Simulated : Status::NotDetected, true});
    for (const QString &name : simulated) {
        if (!workers.contains(name))
            cards.append({name, Status::DemoOnly, false});
    }
    return cards;
}

bool FloorWorkersState::isListedIgnoringCase(const QString &name) const
{
    const QString lower = name.toLower();
    for (const QString &listed : workers) {
        if (listed.toLower() == lower)
            return true;
    }
    return false;
}

QStringList FloorWorkersState::without(const QString &name) const
{
    QStringList next = workers;
    next.removeAll(name);
    return next;
}

QString FloorWorkersState::simulatedCountText() const
{
    return QString::number(simulated.size()) + QStringLiteral(" simulated on this floor");
}

QString FloorWorkersState::countsText() const
{
    return QStringLiteral("SIMULATION · The count and worker icons are examples, not live detections. ")
           + QString::number(workers.size()) + QStringLiteral(" workers are listed for access.");
}

QString FloorWorkersState::hintText() const
{
    return demonstrationActive
               ? QStringLiteral("The five-minute demonstration is active. Manual switches are available when it ends.")
               : QStringLiteral("Use the switch to simulate a detection. New workers start as not detected.");
}
