/*
 * Puts a caption above a line edit and keeps a unit label pinned inside the edit's right end. The
 * label belongs to no layout, so an event filter on the edit calls placeSuffix() whenever the edit
 * is resized or shown.
 */
#include "floor_editor/dimension_field.h"

#include "ui/icon_glyphs.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Serves both as the edit's right text margin and as the label's width, so typed text stops short
// of the unit.
constexpr int suffixWidth = 22;
} // namespace

DimensionField::DimensionField(const QString &label, QWidget *parent)
    : QWidget(parent)
{
    auto *caption = new QLabel(label, this);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(textFont(12, 600));
    caption->setProperty("role", QStringLiteral("fieldLabel"));

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("dimension-") + label.toLower());
    m_edit->setAccessibleName(label + QStringLiteral(" in metres"));
    // A number pad with a decimal point where there is one; not a validator.
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_edit->setTextMargins(0, 0, suffixWidth, 0);
    m_edit->installEventFilter(this);
    caption->setBuddy(m_edit);

    m_suffix = new QLabel(QStringLiteral("m"), m_edit);
    m_suffix->setObjectName(QStringLiteral("dimension-unit"));
    m_suffix->setTextFormat(Qt::PlainText);
    m_suffix->setAlignment(Qt::AlignCenter);
    // Clicks on the unit go through to the edit beneath it.
    m_suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_suffix->setProperty("role", QStringLiteral("unit"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(caption);
    layout->addWidget(m_edit);

    // textEdited, unlike textChanged, is not emitted for setText(), so no loop arises when the
    // owner writes a value back.
    connect(m_edit, &QLineEdit::textEdited, this, &DimensionField::edited);
}

QString DimensionField::text() const
{
    return m_edit->text();
}

void DimensionField::setText(const QString &text)
{
    // QLineEdit::setText() moves the cursor to the end and clears the field's undo history, so an
    // equal text is left alone.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

bool DimensionField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeSuffix();
    return QWidget::eventFilter(watched, event);
}

void DimensionField::placeSuffix()
{
    // In an edit 200 wide the label covers 168 to 190, leaving 10 free at the end.
    m_suffix->setGeometry(m_edit->width() - suffixWidth - 10, 0, suffixWidth, m_edit->height());
}
