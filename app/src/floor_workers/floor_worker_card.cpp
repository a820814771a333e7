/*
 * Builds one worker's card in the constructor from a Card value; the class has no way to update
 * it, so a changed status calls for a new card. The status sets the text, its colour and the
 * position of the switch. Clicks leave the card as signals that carry the worker's name, and the
 * card's own state is not consulted again.
 */
#include "floor_workers/floor_worker_card.h"

#include "ui/plain_text_tool_tip.h"
#include "ui/worker_switch.h"
#include "ui/glyph_icon.h"
#include "ui/icon_glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &text, const QString &name, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Worker names are typed in by users, so a name that contains angle brackets must appear as
    // written and not be taken for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setFont(font);
    return label;
}

} // namespace

FloorWorkerCard::FloorWorkerCard(const FloorWorkersState::Card &card, Controls controls, QWidget *parent)
    : QFrame(parent)
    , m_name(card.name)
{
    setObjectName(QStringLiteral("worker-card-") + card.name);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "FloorWorkerCard { background-color: #0D2234; border: 1px solid #345064; border-radius: 14px; }"
        "QLabel { background: transparent; border: none; }"
        "QLabel#worker-name { color: #FFFFFF; }"
        "QLabel#worker-icon { color: #4AD5E9; }"
        "QToolButton { background: transparent; border: 1px solid transparent; border-radius: 10px;"
        "  padding: 6px; }"
        "QToolButton:hover { border-color: #345064; }"
        "QToolButton:focus { border: 2px solid #FFFFFF; }"));

    const QString statusText = FloorWorkersState::statusText(card.status);
    setAccessibleName(card.name + QStringLiteral(", ") + statusText);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 10, 12);
    layout->setSpacing(12);

    auto *icon = plainLabel(glyphText(Glyph::Person), QStringLiteral("worker-icon"), iconFont(24), this);
    icon->setWordWrap(false);
    layout->addWidget(icon, 0, Qt::AlignVCenter);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel *name = plainLabel(card.name, QStringLiteral("worker-name"), textFont(15, 700), this);
    // A long name without spaces must not push the card out of the column.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setToolTip(plainTextToolTip(card.name));
    text->addWidget(name);
    m_status = plainLabel(statusText, QStringLiteral("worker-status"), textFont(12, 600), this);
    // The colour depends on the status, so the label has a style sheet of its own instead of a
    // rule in the card's.
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(FloorWorkersState::statusColour(card.status).name()));
    text->addWidget(m_status);
    layout->addLayout(text, 1);

    // For a name that is not listed, or with the controls off, the card ends here.
    // detectionSwitch() and removeButton() then return null, which callers must expect.
    if (!controls.shown || !card.listed)
        return;

    m_switch = new WorkerSwitch(this);
    // The worker's name is part of the object name so that FloorWorkers::buildList() can find the
    // same switch after a rebuild and return the focus to it. The remove button is named on the
    // same pattern.
    m_switch->setObjectName(QStringLiteral("worker-switch-") + card.name);
    m_switch->setAccessibleName(QStringLiteral("Simulate detection of ") + card.name);
    m_switch->setToolTip(plainTextToolTip(m_switch->accessibleName()));
    // On for any status other than NotDetected. It is set before the signal is connected, so
    // building a card reports nothing.
    m_switch->setChecked(card.status != FloorWorkersState::Status::NotDetected);
    m_switch->setEnabled(controls.switchEnabled);
    connect(m_switch, &WorkerSwitch::clicked, this, [this](bool on) { emit switchToggled(m_name, on); });
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);

    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("worker-remove-") + card.name);
    m_remove->setIcon(glyphIcon(Glyph::Close, QColor(0xFFA5BAC9)));
    m_remove->setIconSize(QSize(20, 20));
    m_remove->setAccessibleName(QStringLiteral("Remove ") + card.name);
    m_remove->setToolTip(plainTextToolTip(m_remove->accessibleName()));
    m_remove->setFocusPolicy(Qt::StrongFocus);
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setEnabled(controls.removeEnabled);
    // The card stays as it is after the click; it goes away when the screen rebuilds its list
    // without the name.
    connect(m_remove, &QToolButton::clicked, this, [this] { emit removeRequested(m_name); });
    layout->addWidget(m_remove, 0, Qt::AlignVCenter);
}
