#include "floor_editor/floor_editor_controls.h"

#include "floor_editor/dimension_field.h"
#include "floor_editor/floor_editor_model.h"
#include "floor_editor/json_writer.h"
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

// A member as the list shows it: a string as itself, anything else that a
// hand-edited document may hold as its JSON text.
QString memberText(const nlohmann::ordered_json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    return jsonValueText(*found);
}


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

FloorEditorControls::FloorEditorControls(QWidget *parent)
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
        chip->setObjectName(QStringLiteral("tool-") + tool.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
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
    finish->setProperty("role", QStringLiteral("accent"));
    zoneButtons->addWidget(undo);
    zoneButtons->addWidget(cancel);
    zoneButtons->addWidget(finish);
    zone->addLayout(zoneButtons);
    connect(undo, &QPushButton::clicked, this, &FloorEditorControls::undoPointRequested);
    connect(cancel, &QPushButton::clicked, this, &FloorEditorControls::cancelZoneRequested);
    connect(finish, &QPushButton::clicked, this, &FloorEditorControls::finishZoneRequested);
    m_zoneBox->hide();
    column->addWidget(m_zoneBox);

    column->addSpacing(8);
    m_placedCaption = caption(QString(), this);
    m_placedCaption->setObjectName(QStringLiteral("placed-items-caption"));
    column->addWidget(m_placedCaption);
    m_empty = textLabel(QStringLiteral("No items yet."), "muted", this);
    m_empty->setObjectName(QStringLiteral("no-items"));
    column->addWidget(m_empty);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(6);
    column->addLayout(m_rowsLayout);

    column->addSpacing(8);
    column->addWidget(textLabel(
        QStringLiteral("PREVIEW ONLY · These zones do not monitor positions or trigger alerts."), "note", this));
    column->addWidget(textLabel(QStringLiteral("Save before leaving. Data is stored on this device."),
                                "muted", this));
    column->addStretch(1);
}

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
    m_empty->setVisible(document.items().isEmpty() && document.zones().isEmpty());

    QList<Row> rows;
    rows.reserve(document.items().size() + document.zones().size());
    for (const FloorItem &item : document.items())
        rows.append({memberText(item.json(), "name"), memberText(item.json(), "type"), false});
    for (const FloorZone &zone : document.zones())
        rows.append({memberText(zone.json(), "name"), memberText(zone.json(), "type"), true});
    if (rows != m_rows)
        rebuildRows(rows);
}

void FloorEditorControls::rebuildRows(const QList<Row> &rows)
{
    // A remove button may be the one being pressed: rows leave the view now
    // and are deleted later. Keyboard focus moves to the row that takes the
    // removed one's place.
    int focusedRow = -1;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        QWidget *row = m_rowsLayout->itemAt(i)->widget();
        if (row && row->isAncestorOf(QApplication::focusWidget()))
            focusedRow = i;
    }
    // Hiding the focused row would pass focus along the chain, row by row,
    // and the scroll area would follow it down the panel.
    if (focusedRow >= 0)
        setFocus(Qt::OtherFocusReason);
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }

    m_rows = rows;
    qsizetype items = 0;
    qsizetype zones = 0;
    for (const Row &row : rows) {
        QWidget *widget = makeRow(row, row.zone ? zones++ : items++);
        m_rowsLayout->addWidget(widget);
        widget->show();
    }

    if (focusedRow >= 0 && m_rowsLayout->count() > 0) {
        QWidget *row = m_rowsLayout->itemAt(qMin(focusedRow, m_rowsLayout->count() - 1))->widget();
        if (auto *remove = row->findChild<QToolButton *>())
            remove->setFocus();
    }
}

bool FloorEditorControls::eventFilter(QObject *watched, QEvent *event)
{
    // After a removal the next row slides under the pointer, so the second
    // press of a double click would remove a row the user never aimed at.
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QToolButton *>(watched)
        && watched->objectName().startsWith(QLatin1String("remove-")))
        return true;
    return QWidget::eventFilter(watched, event);
}

QWidget *FloorEditorControls::makeRow(const Row &row, qsizetype index)
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("placed-row"));
    frame->setProperty("role", QStringLiteral("placedRow"));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(12, 8, 6, 8);
    layout->setSpacing(8);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *name = textLabel(row.name, "title", frame);
    name->setFont(textFont(14, 700));
    name->setObjectName(QStringLiteral("placed-name"));
    QLabel *type = textLabel(row.type, "muted", frame);
    type->setObjectName(QStringLiteral("placed-type"));
    // A long name wraps inside the panel instead of widening it.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setToolTip(plainTextToolTip(row.name)); // the whole of a name too long to show
    type->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);
    texts->addWidget(type);
    layout->addLayout(texts, 1);

    auto *remove = new QToolButton(frame);
    remove->setObjectName((row.zone ? QStringLiteral("remove-zone-") : QStringLiteral("remove-item-"))
                          + QString::number(index));
    const QString label = QStringLiteral("Remove ") + row.name;
    remove->setToolTip(plainTextToolTip(label));
    remove->setAccessibleName(label);
    remove->setIcon(glyphIcon(Glyph::Close, QColor(0xFF91AABD)));
    remove->setIconSize(QSize(20, 20));
    remove->setAutoRaise(true);
    remove->setFocusPolicy(Qt::StrongFocus);
    remove->setCursor(Qt::PointingHandCursor);
    remove->installEventFilter(this);
    const bool zone = row.zone;
    connect(remove, &QToolButton::clicked, this, [this, zone, index] {
        if (zone)
            emit removeZoneRequested(index);
        else
            emit removeItemRequested(index);
    });
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return frame;
}
