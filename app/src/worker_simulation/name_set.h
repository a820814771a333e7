#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// A set of names that keeps the order of insertion. Names compare exactly
// (case-sensitive). Sets here hold a handful of workers, so a list serves.
class NameSet final
{
public:
    NameSet() = default;
    // Duplicates in `names` count once.
    explicit NameSet(const QStringList &names);

    // False when the name was already there.
    bool insert(const QString &name);
    bool contains(const QString &name) const { return m_names.contains(name); }
    // Removes every name for which `matches` holds; returns how many went.
    qsizetype removeIf(const std::function<bool(const QString &)> &matches);

    qsizetype size() const { return m_names.size(); }
    bool isEmpty() const { return m_names.isEmpty(); }
    const QStringList &values() const { return m_names; }
    QStringList::const_iterator begin() const { return m_names.cbegin(); }
    QStringList::const_iterator end() const { return m_names.cend(); }

    friend bool operator==(const NameSet &, const NameSet &) = default;

private:
    QStringList m_names;
};

// Names per level number.
using LevelNames = QMap<int, NameSet>;
