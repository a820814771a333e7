/*
 * Works out for each mark an index into a table of distinct kinds plus its alert and selection
 * flags, reusing the previous result as far as the inputs match. A change yields a new object, so
 * holders of the old one are not affected.
 */
#include "pin_states.h"

#include <QHash>

std::shared_ptr<const PinStates> PinStates::follow(std::shared_ptr<const PinStates> kept, const MarkListPtr &marks,
                                                   const std::shared_ptr<const QSet<QString>> &alerts,
                                                   const std::optional<QString> &selection)
{
    // A published mark list never changes, so the same list has the same
    // kinds; alert sets are compared by content, as a caller may make a new
    // one for every painter.
    const bool sameMarks = kept && kept->m_marks == marks;
    // sameMarks is tested first because it implies that kept is not null; equal pointers spare
    // comparing the sets.
    const bool sameAlerts = sameMarks && (kept->m_alerts == alerts || *kept->m_alerts == *alerts);
    const bool sameSelection = sameMarks && kept->m_selection == selection;
    if (sameAlerts && sameSelection)
        return kept;
    auto states = std::make_shared<PinStates>();
    states->m_marks = marks;
    states->m_alerts = alerts;
    states->m_selection = selection;
    const MarkList &list = *marks;
    if (sameMarks) {
        states->m_kinds = kept->m_kinds;
        states->m_kind = kept->m_kind;
        states->m_flags = kept->m_flags;
    } else {
        QHash<quint64, quint32> seen;
        states->m_kind.reserve(size_t(list.size()));
        for (const Mark &mark : list) {
            // Colour fills the low 32 bits and the icon the bits above. "DB board" and "Alert /
            // event" share 0xFFEF2924 but differ in icon, so they stay two kinds.
            const quint64 key = quint64(mark.type.color) | (quint64(mark.type.icon) << 32);
            auto found = seen.constFind(key);
            if (found == seen.cend()) {
                found = seen.insert(key, quint32(states->m_kinds.size()));
                states->m_kinds.push_back(mark.type);
            }
            states->m_kind.push_back(*found);
        }
        states->m_flags.assign(size_t(list.size()), 0);
    }
    const bool anyAlert = !alerts->isEmpty();
    for (qsizetype i = 0; i < list.size(); ++i) {
        quint8 &flags = states->m_flags[size_t(i)];
        if (!sameAlerts) {
            // The bit is cleared first because the flags may be copies from kept; the other bit
            // stays as it was.
            flags &= quint8(~alerted);
            if (anyAlert && alerts->contains(list[i].label))
                flags |= alerted;
        }
        if (!sameSelection) {
            flags &= quint8(~PinStates::selected);
            if (selection && *selection == list[i].label)
                flags |= PinStates::selected;
        }
    }
    return states;
}
