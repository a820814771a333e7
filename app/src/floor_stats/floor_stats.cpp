/*
 * Shows one level's saved floor plan as a read-only page. The constructor puts up a busy indicator
 * and starts load(), which waits for the reading, stores it in m_reading and calls showReading() a
 * second time. showReading() throws away the current view and builds the one that fits the
 * reading's status: the indicator, a message, or the scrolling column from buildPlanView(). What
 * is on screen therefore follows from m_reading, which has to be set before showReading() is
 * called.
 */
#include "floor_stats/floor_stats.h"

#include "floor_stats/floor_stat_card_row.h"
#include "ui/busy_indicator.h"
#include "ui/glyph_icon.h"
#include "ui/icon_glyphs.h"
#include "ui/plain_label.h"
#include "ui/plain_text_tool_tip.h"
#include "ui/title_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Kept equal to the #071625 written out in the style sheets; if one is changed alone, the page
// shows two shades.
const QColor background(0xFF071625);

// The selectors match object names and the "role" property, so renaming either in the code below
// drops the styling without any error.
const char *const contentStyle
    = "#site-info-content, #site-info-column { background-color: #071625; }"
      "QLabel { color: #C1D4DF; background: transparent; }"
      "QLabel[role=\"caption\"] { color: #91AABD; }"
      "QLabel[role=\"title\"], QLabel[role=\"value\"], QLabel#entry-name { color: #FFFFFF; }"
      "QLabel[role=\"muted\"], QLabel#entry-kind { color: #91AABD; }"
      "QLabel#entry-icon { color: #4AD5E9; }"
      "QFrame[role=\"statCard\"], QFrame#saved-entry { background-color: #0D2234;"
      "  border: 1px solid #345064; border-radius: 14px; }"
      "QFrame[role=\"statCard\"] QLabel, QFrame#saved-entry QLabel { border: none; }";

// One row of the saved-items list: marker, name, and the kind at the end.
QFrame *entryRow(const FloorPlanReading::Entry &entry, QWidget *parent)
{
    auto *row = new QFrame(parent);
    row->setObjectName(QStringLiteral("saved-entry"));
    row->setAttribute(Qt::WA_StyledBackground);
    // A screen reader gets the name and kind as one phrase, or the name alone when the kind is
    // empty, so that no comma is left hanging.
    row->setAccessibleName(entry.kind.isEmpty() ? entry.name : entry.name + QStringLiteral(", ") + entry.kind);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(10);

    auto *icon = new QLabel(glyphText(Glyph::Place), row);
    icon->setObjectName(QStringLiteral("entry-icon"));
    icon->setTextFormat(Qt::PlainText);
    icon->setFont(iconFont(20));
    layout->addWidget(icon, 0, Qt::AlignVCenter);

    QLabel *name = plainLabel(entry.name, nullptr, textFont(14, 600), row);
    name->setObjectName(QStringLiteral("entry-name"));
    // A long name without spaces must not push the row out of the column.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setToolTip(plainTextToolTip(entry.name));
    // The name takes the width that the icon and the kind leave over. Its own size hint is
    // ignored, so the stretch of 1 is what gives it room.
    layout->addWidget(name, 1);

    QLabel *kind = plainLabel(entry.kind, nullptr, textFont(12, 600), row);
    kind->setObjectName(QStringLiteral("entry-kind"));
    kind->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(kind, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

} // namespace

FloorStats::FloorStats(int level, QWidget *parent)
    : Screen(parent)
    , m_level(level)
{
    setObjectName(QStringLiteral("site-info"));
    QPalette dark = palette();
    // With auto-fill on, Qt paints the screen in the palette's Window colour, so the dark
    // background is there whichever view is shown.
    dark.setColor(QPalette::Window, background);
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);
    setAutoFillBackground(true);

    TitleBar *bar = titleBar();
    bar->setTitle(QStringLiteral("Level ") + QString::number(level) + QStringLiteral(" · Site info"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("TitleBar { background-color: #071625; border-bottom: 1px solid #173B4E; }"
                                      "QLabel { color: #FFFFFF; }"));
    bar->backButton()->setIcon(glyphIcon(Glyph::ArrowBack, Qt::white));

    m_bodyLayout = new QVBoxLayout(body());
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    // m_reading still has its default status, Reading, so this shows the busy indicator. It comes
    // before load(), because a QCoro task runs at once up to its first real wait and may already
    // replace the view.
    showReading();
    // Dropping the returned task does not stop the coroutine; it carries on by itself and ends in
    // showReading().
    load();
}

FloorStats::~FloorStats() = default;

QCoro::Task<> FloorStats::load()
{
    // The screen can be deleted while the plan is being read. The QPointer is then null, and
    // load() ends without touching a member.
    QPointer<FloorStats> self(this);
    const int level = m_level;
    FloorPlanReading reading = co_await FloorPlanReading::load(level);
    if (!self)
        co_return;
    m_reading = std::move(reading);
    showReading();
}

void FloorStats::showReading()
{
    // deleteLater() leaves the old view in place until the event loop runs again. Hiding it first
    // keeps it from sharing the body with the new view until then.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    QWidget *content = nullptr;
    switch (m_reading.status()) {
    case FloorPlanReading::Status::Reading: {
        content = new QWidget(body());
        auto *layout = new QVBoxLayout(content);
        auto *busy = new BusyIndicator(content);
        busy->setObjectName(QStringLiteral("site-info-busy"));
        busy->setColour(QColor(0xFF4AD5E9));
        busy->setAccessibleName(QStringLiteral("Loading"));
        layout->addWidget(busy, 0, Qt::AlignCenter);
        break;
    }
    case FloorPlanReading::Status::Failed:
    case FloorPlanReading::Status::Missing: {
        // Both cases use one view and differ in text, object name and colour: a failure is red and
        // named "site-info-error", a missing plan is pale and named "site-info-empty".
        const bool failed = m_reading.status() == FloorPlanReading::Status::Failed;
        content = new QWidget(body());
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(24, 24, 24, 24);
        QLabel *text = plainLabel(QString::fromLatin1(failed ? readFailedText : noPlanText), nullptr,
                                 textFont(15, 600), content);
        text->setObjectName(QString::fromLatin1(failed ? "site-info-error" : "site-info-empty"));
        text->setStyleSheet(QString::fromLatin1(failed ? "color: #FF6862;" : "color: #C1D4DF;"));
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text, 0, Qt::AlignCenter);
        break;
    }
    case FloorPlanReading::Status::Accepted:
        content = buildPlanView();
        break;
    }
    // Each of the four statuses has a case that sets content, so it is not null here. A new status
    // needs a case of its own.
    m_content = content;
    m_bodyLayout->addWidget(content);
}

// Builds a snapshot of m_reading, which has to be Accepted for the numbers to mean anything. The
// labels are not updated later; another reading would replace the whole view.
QWidget *FloorStats::buildPlanView()
{
    auto *scroll = new QScrollArea(body());
    scroll->setObjectName(QStringLiteral("site-info-scroll"));
    // Read-only text: the scroll area is the stop that scrolls it from the
    // keyboard, named and framed when focused.
    scroll->setAccessibleName(QStringLiteral("Level ") + QString::number(m_level) + QStringLiteral(" site info"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea#site-info-scroll { border: 2px solid transparent; }"
                                         "QScrollArea#site-info-scroll:focus { border-color: #FFB870; }"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport. As the horizontal scroll bar is off, anything
    // wider could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("site-info-content"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QString::fromLatin1(contentStyle));
    scroll->setWidget(content);

    // The column is at most 950 wide and stands in the middle.
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *columnWidget = new QWidget(content);
    columnWidget->setObjectName(QStringLiteral("site-info-column"));
    columnWidget->setMaximumWidth(maximumColumnWidth);
    columnWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The column grows to its maximum width, then stays in the middle.
    centring->addStretch(1);
    // The stretches 1, 1000 and 1 give the column nearly the full width: about 798 of 800. At 1150
    // it stops at 950, and the remaining 200 are split into 100 on each side.
    centring->addWidget(columnWidget, 1000);
    centring->addStretch(1);

    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(20, 20, 20, 28);
    column->setSpacing(10);

    column->addWidget(plainLabel(QStringLiteral("FLOOR OVERVIEW"), "caption", captionFont(), columnWidget));
    QLabel *title = plainLabel(QStringLiteral("Level ") + QString::number(m_level), "title", textFont(28, 700),
                              columnWidget);
    title->setObjectName(QStringLiteral("site-info-level"));
    column->addWidget(title);
    column->addWidget(plainLabel(QStringLiteral("Read-only summary of the floor plan saved on this device."),
                                "muted", textFont(13), columnWidget));
    column->addSpacing(6);

    auto *cards = new FloorStatCardRow(columnWidget);
    cards->setObjectName(QStringLiteral("stat-cards"));
    // This is 200, a starting width only; addCard() fits the card to the row's real width straight
    // away.
    const int width = int(FloorStatCardRow::cardWidth(FloorStatCardRow::wideRowWidth));
    const struct {
        const char *id, *caption;
        QString value;
        const char *note;
    } stats[] = {
        {"stat-dimensions", "DIMENSIONS", m_reading.dimensionsText(), "Floor size"},
        {"stat-area", "AREA", m_reading.areaText(), "Rectangular plan"},
        {"stat-assets", "ASSETS", QString::number(m_reading.itemCount()), "Placed on plan"},
        {"stat-zones", "ZONES", QString::number(m_reading.zoneCount()), "No-go zones and geofences"},
    };
    // The cards appear in the order of the table, and the ids become their object names. card()
    // returns a frame without a parent here, and addCard() gives it one.
    for (const auto &stat : stats) {
        QFrame *statCard = card(QString::fromLatin1(stat.caption), stat.value, QString::fromLatin1(stat.note),
                                width);
        statCard->setObjectName(QString::fromLatin1(stat.id));
        cards->addCard(statCard);
    }
    column->addWidget(cards);
    column->addSpacing(10);

    column->addWidget(plainLabel(QStringLiteral("SAVED ITEMS"), "caption", captionFont(), columnWidget));
    // With no entries the message stands alone, since the loop below then adds nothing. Otherwise
    // the rows follow entries(), items first and zones after them.
    if (m_reading.entries().isEmpty()) {
        QLabel *none = plainLabel(QStringLiteral("No assets or zones have been saved."), "muted", textFont(13),
                                 columnWidget);
        none->setObjectName(QStringLiteral("saved-items-empty"));
        column->addWidget(none);
    }
    for (const FloorPlanReading::Entry &entry : m_reading.entries())
        column->addWidget(entryRow(entry, columnWidget));
    column->addSpacing(10);
    QLabel *note = plainLabel(QStringLiteral("Live worker counts, UWB positions and alerts are not connected "
                                            "in this preview."),
                             "muted", textFont(12), columnWidget);
    note->setObjectName(QStringLiteral("site-info-note"));
    column->addWidget(note);
    // Takes up the spare height, so that the text and rows stay together at the top of a tall
    // window.
    column->addStretch(1);
    return scroll;
}

// With the default parent the frame belongs to nobody, so the caller has to place it in a widget.
// Its border and colours come from contentStyle and appear only under a widget that carries that
// style sheet.
QFrame *FloorStats::card(const QString &caption, const QString &value, const QString &note, int width,
                         QWidget *parent)
{
    auto *frame = new QFrame(parent);
    // Set before the frame is first styled, since a style sheet does not notice a property that
    // changes later.
    frame->setProperty("role", QStringLiteral("statCard"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setFixedWidth(width);
    // Joins the two into one phrase for screen readers, such as "AREA: 49.0 m²".
    frame->setAccessibleName(caption + QStringLiteral(": ") + value);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(4);
    QLabel *captionLabel = plainLabel(caption, "caption", captionFont(), frame);
    captionLabel->setObjectName(QStringLiteral("stat-caption"));
    QLabel *valueLabel = plainLabel(value, "value", textFont(22, 700), frame);
    valueLabel->setObjectName(QStringLiteral("stat-value"));
    QLabel *noteLabel = plainLabel(note, "muted", textFont(12), frame);
    noteLabel->setObjectName(QStringLiteral("stat-note"));
    layout->addWidget(captionLabel);
    layout->addWidget(valueLabel);
    layout->addWidget(noteLabel);
    return frame;
}
