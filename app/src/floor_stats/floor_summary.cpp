/*
 * Shows the state of a level's saved plan as text in a small panel. reload() resets m_reading,
 * shows the loading text and starts read() under a new generation number. read() waits for the
 * loader and shows its result only if the panel still exists and no later reload() has begun.
 * textFor() turns the status into the words shown.
 */
#include "floor_stats/floor_summary.h"

#include "ui/icon_glyphs.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The first rule goes by the class name and the others by object name, so the names given to the
// labels below must match.
const char *const panelStyle
    = "FloorSummary { background-color: #102A3D; border: 1px solid #345064; border-radius: 14px; }"
      "QLabel { background: transparent; border: none; }"
      "QLabel#floor-summary-caption { color: #91AABD; }"
      "QLabel#floor-summary { color: #FFFFFF; }"
      "QLabel#floor-summary-hint { color: #91AABD; }";

QLabel *plainLabel(const QString &name, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

} // namespace

FloorSummary::FloorSummary(int level, bool infoMode, QWidget *parent)
    : FloorSummary(level, infoMode, &FloorPlanReading::load, parent)
{}

FloorSummary::FloorSummary(int level, bool infoMode, Loader loader, QWidget *parent)
    : QFrame(parent)
    , m_level(level)
    , m_infoMode(infoMode)
    , m_loader(std::move(loader))
{
    setObjectName(QStringLiteral("floor-summary-panel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(panelStyle));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);

    QFont captionFont = textFont(10, 700);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    QLabel *caption = plainLabel(QStringLiteral("floor-summary-caption"), captionFont, this);
    caption->setText(QStringLiteral("LEVEL ") + QString::number(level));
    m_text = plainLabel(QStringLiteral("floor-summary"), textFont(14, 600), this);
    m_hint = plainLabel(QStringLiteral("floor-summary-hint"), textFont(12), this);
    m_hint->setText(QString::fromLatin1(infoMode ? infoHint : setupHint));
    layout->addWidget(caption);
    layout->addWidget(m_text);
    layout->addWidget(m_hint);

    // Comes last because showReading() writes to m_text, and the loader may deliver before
    // reload() returns.
    reload();
}

FloorSummary::~FloorSummary() = default;

void FloorSummary::reload()
{
    m_reading = FloorPlanReading();
    showReading();
    // A higher number outdates a read that is still waiting. If read 1 is pending when reload()
    // starts read 2, the result of read 1 finds m_generation at 2 and is dropped.
    read(++m_generation);
}

QCoro::Task<> FloorSummary::read(int generation)
{
    QPointer<FloorSummary> self(this);
    const int level = m_level;
    // Stays Failed when m_loader is an empty function, which would throw if it were called.
    FloorPlanReading reading = FloorPlanReading::failed();
    if (m_loader) {
        // Keep the awaited task in a variable: g++ 12 mishandles co_await
        // inside a conditional expression.
        QCoro::Task<FloorPlanReading> task = m_loader(level);
        reading = co_await std::move(task);
    }
    // self is tested first, since m_generation is a member of the panel and cannot be read once
    // that is gone.
    if (!self || generation != m_generation)
        co_return;
    m_reading = std::move(reading);
    showReading();
}

void FloorSummary::showReading()
{
    m_text->setText(textFor(m_reading));
    setAccessibleName(QStringLiteral("Level ") + QString::number(m_level) + QStringLiteral(": ") + m_text->text());
}

QString FloorSummary::text() const
{
    return m_text->text();
}

QString FloorSummary::hint() const
{
    return m_hint->text();
}

QString FloorSummary::textFor(const FloorPlanReading &reading)
{
    switch (reading.status()) {
    case FloorPlanReading::Status::Reading:
        // The ellipsis takes several bytes in UTF-8 and fromLatin1() would garble it; the other
        // texts are plain ASCII.
        return QString::fromUtf8(loadingText);
    case FloorPlanReading::Status::Failed:
        return QString::fromLatin1(failedText);
    case FloorPlanReading::Status::Missing:
        return QString::fromLatin1(noPlanText);
    case FloorPlanReading::Status::Accepted:
        return reading.summaryText();
    }
    return {};
}
