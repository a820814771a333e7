/*
 * Publishes which workers count as simulated, taken from the site model's manual choice or from a
 * timed demonstration. Starting, ending and manual switches all go through publishSimulation(),
 * which builds new shared values and then emits changed(). A single-shot timer ends the
 * demonstration and so brings the manual choice back.
 */
#include "employee_simulation.h"

#include "velmar_desktop/site_model.h"

#include <QSet>

EmployeeSimulation::EmployeeSimulation(SiteModel *site, QObject *parent)
    : QObject(parent)
    , m_site(site)
{
    // A child of this object: destroyed with it, so it never fires after.
    m_timer.setSingleShot(true);
    m_timer.setInterval(demonstrationDuration);
    connect(&m_timer, &QTimer::timeout, this, &EmployeeSimulation::endDemonstration);
}

void EmployeeSimulation::publishSimulation()
{
    // A running demonstration hides the manual simulation without altering it; a switch made
    // meanwhile is stored and shows once the demonstration ends.
    const LevelNames &source = m_demonstration ? *m_demonstration : m_site->manualSimulation();
    LevelNames byLevel;
    QMap<int, int> counts;
    for (int level = 1; level <= SiteModel::levelCount; ++level) {
        // A level missing from the source gets an empty set and the count 0, so readers find an
        // entry for every level.
        const NameSet names = source.value(level);
        byLevel.insert(level, names);
        counts.insert(level, int(names.size()));
    }
    m_counts = std::make_shared<const QMap<int, int>>(std::move(counts));
    m_simulation.put(std::make_shared<const WorkerSimulation>(std::move(byLevel),
                                                              m_demonstration.has_value()));
    emit changed();
}

void EmployeeSimulation::onSimulatedChanged(int level, const QString &name, bool detected)
{
    m_site->setManuallySimulated(level, name, detected);
    publishSimulation();
}

void EmployeeSimulation::startDemonstration()
{
    QSet<QString> taken; // lower case, names of lower levels
    LevelNames chosen;
    for (int level = 1; level <= SiteModel::levelCount; ++level) {
        NameSet names;
        for (const QString &name : m_site->workersByLevel().value(level)) {
            if (names.size() == namesPerLevel)
                break;
            // If "Ann" was picked on level 1, "ann" on level 2 is passed over, so a worker does
            // not appear on two levels.
            if (!taken.contains(name.toLower()))
                names.insert(name);
        }
        if (names.isEmpty())
            names.insert(QStringLiteral("Demo worker ") + QString::number(level));
        for (const QString &name : names)
            taken.insert(name.toLower());
        chosen.insert(level, names);
    }
    // Stopping and starting the timer gives a repeated start the full duration again.
    m_timer.stop();
    m_demonstration = std::move(chosen);
    publishSimulation();
    m_timer.start();
}

void EmployeeSimulation::endDemonstration()
{
    m_demonstration.reset();
    publishSimulation();
}

void EmployeeSimulation::setDemonstrationDurationForTesting(std::chrono::milliseconds duration)
{
    m_timer.setInterval(duration);
}
