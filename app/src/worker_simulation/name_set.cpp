/*
 * Keeps names unique by checking the list before each append, so a repeated name stays at its
 * first position.
 */
#include "worker_simulation/name_set.h"

NameSet::NameSet(const QStringList &names)
{
    for (const QString &name : names)
        insert(name);
}

bool NameSet::insert(const QString &name)
{
    if (m_names.contains(name))
        return false;
    m_names.append(name);
    return true;
}

qsizetype NameSet::removeIf(const std::function<bool(const QString &)> &matches)
{
    return m_names.removeIf(matches);
}
