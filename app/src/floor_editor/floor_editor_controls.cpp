/*
 * Builds the whole panel once in the constructor and afterwards only updates it, along two
 * separate paths. refresh() copies texts, the checked chip and visibility from the model, while
 * planChanged() feeds one change at a time to the list model. User actions go out as signals and
 * alter nothing here, so a removed row disappears only when the resulting change comes back
 * through planChanged(). m_showingSelection is shared by the code that moves the list's current
 * row and the handler that reports such moves; while it is set, a move is not reported as the
 * user's choice.
 */
#include "floor_editor/floor_editor_controls.h"

#include "floor_editor/dimension_field.h"
#include "floor_editor/floor_editor_model.h"
#include "floor_editor/floor_placed_list.h"
#include "floor_editor/floor_placed_list_model.h"
#include "floor_editor/tool_chip.h"
#include "ui/flow_layout.h"
#include "ui/glyph_icon.h"
#include "ui/icon_glyphs.h"
#include "ui/plain_text_tool_tip.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The format is fixed to plain text, so text containing something like "<b>" is shown literally,
// not interpreted as markup. The role is a dynamic property and must be Latin-1.
QLabel *textLabel(const QString &text, const char *role, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setProperty("role", QString::fromLatin1(role));
    return label;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    QLabel *label = textLabel(text, "caption", parent);
    QFont font = textFont(11, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(font);
    return label;
}


// autoDefault is switched off so that Enter inside a dialog cannot press one of these buttons by
// accident. StrongFocus keeps them reachable by both Tab and click.
QPushButton *zoneButton(const QString &text, const char *id, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setAccessibleName(text);
    button->setProperty("role", QStringLiteral("outlined"));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    return button;
}

} // namespace

FloorEditorControls::FloorEditorControls(const FloorPlanDocument &document, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("floor-controls"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 22);
    column->setSpacing(10);

    column->addWidget(caption(QStringLiteral("DIMENSIONS"), this));
    auto *fields = new QHBoxLayout;
    fields->setSpacing(12);
    m_width = new DimensionField(QStringLiteral("Width"), this);
    m_length = new DimensionField(QStringLiteral("Length"), this);
    fields->addWidget(m_width);
    fields->addWidget(m_length);
    column->addLayout(fields);
    connect(m_width, &DimensionField::edited, this, &FloorEditorControls::widthEdited);
    connect(m_length, &DimensionField::edited, this, &FloorEditorControls::lengthEdited);
    column->addWidget(textLabel(
        QStringLiteral("Dimensions apply when you save. Existing items keep their relative positions."),
        "muted", this));

    column->addSpacing(8);
    column->addWidget(caption(QStringLiteral("PLACE ON PLAN"), this));
    auto *chipBox = new QWidget(this);
    auto *chips = new FlowLayout(chipBox, 8, 8);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const QString &tool : FloorEditorModel::tools()) {
        auto *chip = new ToolChip(tool, chipBox);
        // Lower case with spaces turned into hyphens: a tool called "Some Tool" would get the
        // object name "tool-some-tool".
        chip->setObjectName(QStringLiteral("tool-") + tool.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
        // The tool name is captured by value, because the list that the loop refers to is gone
        // once the loop ends.
        connect(chip, &ToolChip::clicked, this, [this, tool] { emit toolChosen(tool); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    column->addWidget(chipBox);

    m_zoneBox = new QWidget(this);
    m_zoneBox->setObjectName(QStringLiteral("zone-controls"));
    auto *zone = new QVBoxLayout(m_zoneBox);
    zone->setContentsMargins(0, 4, 0, 4);
    zone->setSpacing(8);
    m_points = textLabel(QString(), "title", m_zoneBox);
    m_points->setObjectName(QStringLiteral("zone-points"));
    m_points->setFont(textFont(13, 700));
    zone->addWidget(m_points);
    auto *zoneButtons = new QHBoxLayout;
    zoneButtons->setSpacing(8);
    QPushButton *undo = zoneButton(QStringLiteral("Undo point"), "zone-undo-point", m_zoneBox);
    QPushButton *cancel = zoneButton(QStringLiteral("Cancel"), "zone-cancel", m_zoneBox);
    QPushButton *finish = zoneButton(QStringLiteral("Finish zone"), "zone-finish", m_zoneBox);
    // Replaces the "outlined" role that zoneButton() has just set, so this button alone stands out
    // in the row.
    finish->setProperty("role", QStringLiteral("accent"));
    zoneButtons->addWidget(undo);
    zoneButtons->addWidget(cancel);
    zoneButtons->addWidget(finish);
    zone->addLayout(zoneButtons);
    connect(undo, &QPushButton::clicked, this, &FloorEditorControls::undoPointRequested);
    connect(cancel, &QPushButton::clicked, this, &FloorEditorControls::cancelZoneRequested);
    connect(finish, &QPushButton::clicked, this, &FloorEditorControls::finishZoneRequested);
    // No zone is being drawn at the start; refresh() sets the visibility from then on.
    m_zoneBox->hide();
    column->addWidget(m_zoneBox);

    column->addSpacing(8);
    m_placedCaption = caption(QString(), this);
    m_placedCaption->setObjectName(QStringLiteral("placed-items-caption"));
    column->addWidget(m_placedCaption);
    m_empty = textLabel(QStringLiteral("No items yet."), "muted", this);
    m_empty->setObjectName(QStringLiteral("no-items"));
    column->addWidget(m_empty);
    m_listModel = new FloorPlacedListModel(document, this);
    m_list = new FloorPlacedList(this);
    // The model has to be set before selectionModel() is used below: setModel() gives the view a
    // new selection model, and a connection made to an earlier one would never fire for this list.
    m_list->setModel(m_listModel);
    m_list->fitHeight();
    column->addWidget(m_list);
    connect(m_list, &FloorPlacedList::removeRequested, this, &FloorEditorControls::rowRemoveRequested);
    // The row is turned into an element at the moment of the request, since row numbers shift as
    // items and zones come and go. A row without an element is ignored.
    connect(m_list, &FloorPlacedList::renameRequested, this, [this](int row) {
        if (const auto element = m_listModel->elementAt(row))
            emit renameRequested(*element);
    });
    // Follows the current row, however it was moved. The row is also selected explicitly, because
    // a change of the current index does not by itself guarantee that the highlight moves along.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (m_showingSelection)
                    return;
                m_list->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
                emit selectionChosen(m_listModel->elementAt(current.row()));
            });

    column->addSpacing(8);
    column->addWidget(textLabel(
        QStringLiteral("PREVIEW ONLY · These zones do not monitor positions or trigger alerts."), "note", this));
    column->addWidget(textLabel(QStringLiteral("Save before leaving. Data is stored on this device."),
                                "muted", this));
    column->addStretch(1);
}

// Leaves the list's rows alone, so it may be called at any time without disturbing the current
// row. The rows must instead be kept in step through planChanged().
void FloorEditorControls::refresh(const FloorEditorModel &model)
{
    const FloorPlanDocument &document = model.document();
    m_width->setText(document.widthText());
    m_length->setText(document.lengthText());

    for (ToolChip *chip : std::as_const(m_chips))
        chip->setChecked(chip->text() == model.tool());

    m_zoneBox->setVisible(model.isDrawingZone());
    m_points->setText(model.pointsText());

    m_placedCaption->setText(model.placedCaption());
    // The note depends on both lists: a plan with zones but no items does not count as empty.
    m_empty->setVisible(document.items().isEmpty() && document.zones().isEmpty());

}

// Call this once for each change and after the document holds it, since the list model works from
// the change and not from a comparison of old and new contents.
void FloorEditorControls::planChanged(const FloorPlanChange &change)
{
    // The document has changed already: rows the view picks while it
    // follows the change must not be read as elements until it is done.
    const QModelIndex before = m_list->currentIndex();
    m_showingSelection = true;
    m_listModel->apply(change);
    m_showingSelection = false;
    m_list->fitHeight();
    // A removed current row passes the choice to the row now in its place.
    const QModelIndex after = m_list->currentIndex();
    // Only the validity of "before" is used, as its row may no longer exist. Without a current row
    // before the removal nothing is chosen, so removing an element from the plan does not create a
    // selection by itself. The test does not ask which row went: if another one did, the current
    // row's element is sent again, with the index it has now.
    if (before.isValid() && after.isValid() && (change.kind == FloorPlanChange::Kind::ItemRemoved
                                                || change.kind == FloorPlanChange::Kind::ZoneRemoved)) {
        const auto element = m_listModel->elementAt(after.row());
        if (element) {
            // The move to this row happened while the flag was set, so the handler of
            // currentChanged skipped it; the highlight and the signal are made up for here.
            m_list->selectionModel()->select(after, QItemSelectionModel::ClearAndSelect);
            emit selectionChosen(element);
        }
    }
}

// Shows a choice that was made elsewhere. The flag keeps the list from sending the same choice
// back through selectionChosen, which could otherwise go round in a circle.
void FloorEditorControls::showSelection(const std::optional<FloorSelection> &selection)
{
    m_showingSelection = true;
    if (!selection) {
        // clear() drops the current index as well as the highlight, so a later click on the same
        // row counts as a change again.
        m_list->selectionModel()->clear();
    } else {
        const int row = m_listModel->rowOf(*selection);
        m_list->showRow(row);
        m_list->selectionModel()->select(m_listModel->index(row), QItemSelectionModel::ClearAndSelect);
    }
    m_showingSelection = false;
}

void FloorEditorControls::rowRemoveRequested(int row)
{
    const auto element = m_listModel->elementAt(row);
    if (!element)
        return;
    // The index counts within the items or within the zones, not in rows of the list, so the zone
    // flag must decide which signal carries it.
    if (element->zone)
        emit removeZoneRequested(element->index);
    else
        emit removeItemRequested(element->index);
}
