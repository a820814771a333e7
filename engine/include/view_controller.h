#pragma once

#include "window_message.h"

#include <QPointer>

#include <memory>

class Engine;
class EngineView;
class QWidget;

// Owns an engine and the view it draws in. When the application cannot be
// started, engine() and view() are null (the reason is on standard error).
class ViewController final
{
public:
    // `width` and `height` in physical pixels.
    ViewController(int width, int height, std::unique_ptr<Engine> engine);
    // Shuts the engine down and destroys the view.
    ~ViewController();

    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    Engine *engine() const { return m_engine.get(); }
    EngineView *view() const;

    WindowMessageResult handleTopLevelWindowMessage(QWidget *window, WindowMessage message,
                                                    quintptr wparam, qintptr lparam);

private:
    std::unique_ptr<Engine> m_engine;
    QPointer<EngineView> m_view;
};
