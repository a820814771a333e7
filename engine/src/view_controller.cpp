#include "view_controller.h"

#include "engine.h"
#include "engine_view.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

ViewController::ViewController(int width, int height, std::unique_ptr<Engine> engine)
{
    if (!engine)
        return;
    auto *view = new EngineView(engine.get());
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    view->resize(std::max(1, static_cast<int>(std::lround(width / ratio))),
                 std::max(1, static_cast<int>(std::lround(height / ratio))));
    if (!engine->run(view)) {
        delete view;
        return;
    }
    m_engine = std::move(engine);
    m_view = view;
}

EngineView *ViewController::view() const
{
    return m_view;
}

ViewController::~ViewController()
{
    delete m_view.data(); // before the engine: the application's widgets live in it
    m_engine.reset();
}

WindowMessageResult ViewController::handleTopLevelWindowMessage(QWidget *window, WindowMessage message,
                                                                quintptr wparam, qintptr lparam)
{
    if (!m_engine)
        return {};
    return m_engine->handleTopLevelWindowMessage(window, message, wparam, lparam);
}
