#pragma once

// A selectable chip: a checkable, fully rounded button with a 1-wide
// outline (0xFFD5E0E6), filled in the accent container colour while checked.
//
//     auto *tools = new QButtonGroup(this);            // one selected at a time;
//     auto *cable = new Chip(tr("Cable"), this);       // choosing it again keeps it
//     cable->setObjectName("tool-cable");
//     tools->addButton(cable);
//     connect(cable, &Chip::clicked, this, [this] { choose("Cable"); });
//
// Space toggles it from the keyboard; clicked() is emitted for every press,
// also on a chip already checked.

#include "ui/icon_glyphs.h"

#include <QAbstractButton>
#include <optional>

class Chip final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Chip(const QString &text, QWidget *parent = nullptr);

    // An optional glyph before the text.
    void setGlyph(std::optional<Glyph> glyph);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Glyph> m_glyph;
};
