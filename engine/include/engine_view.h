#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class Engine;

// The drawing surface the application builds its user interface in. It
// tells when a frame has been drawn, so a window can stay hidden until
// there is something to show.
class EngineView final : public QWidget
{
    Q_OBJECT

public:
    explicit EngineView(Engine *engine);

    // The handle a host window adopts as its content.
    QWidget *nativeWindow() { return this; }

    // Called once, after the next frame has been drawn.
    void setNextFrameCallback(std::function<void()> callback);

    // Produces a frame soon. While no window shows the view, the frame is
    // drawn into an image, so the first one exists before the window appears.
    void forceRedraw();

    // Lets the application call a plugin's method without linking to the
    // engine: QMetaObject::invokeMethod(view, "invokePlatformMethod", ...).
    // An unknown method gives an invalid QVariant.
    Q_INVOKABLE QVariant invokePlatformMethod(const QString &method, const QVariant &argument);

    // An application that builds its user interface after the entry has
    // returned (after reading its data) holds the first frame back until
    // then, so the window does not appear empty. Calls pair up; a redraw
    // asked for meanwhile happens at the last allowFirstFrame().
    Q_INVOKABLE void deferFirstFrame();
    Q_INVOKABLE void allowFirstFrame();

protected:
    void paintEvent(QPaintEvent *event) override;
    // A host gives the focus to the view when its window is activated; the
    // control inside that had it keeps it, as a native engine keeps its own
    // inner focus.
    void focusInEvent(QFocusEvent *event) override;

private:
    void notifyFrameDrawn();
    void drawFrame();

    Engine *m_engine;
    std::function<void()> m_nextFrame;
    bool m_notifyQueued = false;
    bool m_firstFrameDrawn = false;
    bool m_redrawPending = false;
    // The first frame was drawn into the window's backing store.
    bool m_frameInStore = false;
    int m_firstFrameDeferrals = 0;
    QPointer<QWidget> m_innerFocus;
};
