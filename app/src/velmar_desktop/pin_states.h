#pragma once

#include "velmar_desktop/mark.h"
#include "velmar_desktop/marker_type.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Per mark, what its pin looks like: its kind (colour and glyph) and whether
// it is alerted or selected, worked out from the marks, the alert labels and
// the selection. Kept between frames, so that a drag does not look every
// pin's label up again.
class PinStates final
{
public:
    static constexpr quint8 alerted = 1;
    static constexpr quint8 selected = 2;

    // The states for these inputs: `kept` itself when they are the same,
    // else worked out again as far as they differ.
    static std::shared_ptr<const PinStates> follow(std::shared_ptr<const PinStates> kept, const MarkListPtr &marks,
                                                   const std::shared_ptr<const QSet<QString>> &alerts,
                                                   const std::optional<QString> &selection);

    // The marks' distinct kinds.
    const std::vector<MarkerType> &kinds() const { return m_kinds; }
    // The index in kinds() of mark `index`'s kind.
    quint32 kind(qsizetype index) const { return m_kind[size_t(index)]; }
    // `alerted` and `selected`, or'ed, of mark `index`.
    quint8 flags(qsizetype index) const { return m_flags[size_t(index)]; }

private:
    MarkListPtr m_marks;
    std::shared_ptr<const QSet<QString>> m_alerts;
    std::optional<QString> m_selection;
    std::vector<MarkerType> m_kinds;
    std::vector<quint32> m_kind;
    std::vector<quint8> m_flags;
};
