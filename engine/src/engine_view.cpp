#include "engine_view.h"

#include "engine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLayout>
#include <QTimer>

#include <utility>

EngineView::EngineView(Engine *engine)
    : m_engine(engine)
{
    setObjectName(QStringLiteral("engine-view"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now != this && isAncestorOf(now))
            m_innerFocus = now;
    });
}

void EngineView::setNextFrameCallback(std::function<void()> callback)
{
    m_nextFrame = std::move(callback);
}

void EngineView::forceRedraw()
{
    // Queued, so whatever the application set up in the same turn of the
    // event loop is part of the frame.
    QTimer::singleShot(0, this, [this] {
        if (!m_firstFrameDrawn && m_firstFrameDeferrals > 0) {
            m_redrawPending = true;
            return;
        }
        drawFrame();
    });
}

void EngineView::deferFirstFrame()
{
    if (!m_firstFrameDrawn)
        ++m_firstFrameDeferrals;
}

void EngineView::allowFirstFrame()
{
    if (m_firstFrameDeferrals == 0 || --m_firstFrameDeferrals > 0)
        return;
    if (std::exchange(m_redrawPending, false))
        forceRedraw();
}

void EngineView::drawFrame()
{
    if (isVisible()) {
        update();
        return;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (layout())
        layout()->activate();
    const qreal ratio = devicePixelRatioF();
    QImage frame(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    render(&frame); // paints through paintEvent, which reports the frame
}

QVariant EngineView::invokePlatformMethod(const QString &method, const QVariant &argument)
{
    if (!m_engine)
        return {};
    return m_engine->invokePlatformMethod(method, argument).value_or(QVariant());
}

void EngineView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_firstFrameDeferrals > 0 && !m_firstFrameDrawn)
        return; // a paint the application asked to hold back is not the first frame
    m_firstFrameDrawn = true;
    if (m_nextFrame && !m_notifyQueued) {
        // Children paint after us; report once the whole frame is done.
        m_notifyQueued = true;
        QTimer::singleShot(0, this, &EngineView::notifyFrameDrawn);
    }
}

void EngineView::notifyFrameDrawn()
{
    m_notifyQueued = false;
    if (auto callback = std::exchange(m_nextFrame, {}))
        callback();
}

void EngineView::focusInEvent(QFocusEvent *event)
{
    QWidget *inner = m_innerFocus;
    if (inner && isAncestorOf(inner) && inner->isVisible() && inner->isEnabled()
        && inner->focusPolicy() != Qt::NoFocus) {
        inner->setFocus(event->reason());
        return;
    }
    QWidget::focusInEvent(event);
}
