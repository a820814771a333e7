/*
 * Builds a column of a caption with a grid icon beside it, the drawing area and a hint, and copies
 * the model's texts into it on request. The constructor creates the widgets without text, so
 * refresh() has to run once before anything is readable and again after each change of the model.
 * Taps go the other way: the area's signal leaves as the panel's own.
 */
#include "floor_editor/floor_plan_panel.h"

#include "floor_editor/floor_editor_model.h"
#include "floor_editor/floor_plan_area.h"
#include "ui/icon_glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FloorPlanPanel::FloorPlanPanel(const FloorEditorModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("floor-plan-panel"));
    // A QWidget subclass doesn't paint a style sheet background by itself; without this attribute
    // such a rule for the panel would not show.
    setAttribute(Qt::WA_StyledBackground);

    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("plan-header"));
    // Shown literally: by default QLabel guesses the format, and text that looks like markup would
    // be rendered as rich text.
    m_header->setTextFormat(Qt::PlainText);
    m_header->setProperty("role", QStringLiteral("caption"));
    QFont headerFont = textFont(11, 700);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    m_header->setFont(headerFont);

    m_dimensions = new QLabel(this);
    m_dimensions->setObjectName(QStringLiteral("plan-dimensions"));
    m_dimensions->setTextFormat(Qt::PlainText);
    m_dimensions->setProperty("role", QStringLiteral("title"));
    m_dimensions->setFont(textFont(18, 700));

    auto *grid = new QLabel(glyphText(Glyph::Grid), this);
    grid->setObjectName(QStringLiteral("plan-grid-icon"));
    grid->setTextFormat(Qt::PlainText);
    grid->setFont(iconFont(24));
    grid->setProperty("role", QStringLiteral("accent"));
    grid->setAccessibleName(QStringLiteral("Floor grid"));

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(m_header);
    titles->addWidget(m_dimensions);
    auto *header = new QHBoxLayout;
    header->addLayout(titles, 1);
    header->addWidget(grid, 0, Qt::AlignTop | Qt::AlignRight);

    m_area = new FloorPlanArea(model, this);
    // Signal to signal, so the point is passed on unchanged.
    connect(m_area, &FloorPlanArea::tapped, this, &FloorPlanPanel::tapped);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("plan-hint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setProperty("role", QStringLiteral("muted"));
    m_hint->setFont(textFont(13));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(8);
    layout->addLayout(header);
    // The only stretch in the column, so spare height goes to the drawing area.
    layout->addWidget(m_area, 1);
    layout->addWidget(m_hint);
}

void FloorPlanPanel::refresh()
{
    m_header->setText(m_model.planHeader());
    m_dimensions->setText(m_model.dimensionsText());
    m_hint->setText(m_model.hint());
    m_area->refresh();
}
