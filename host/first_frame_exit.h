#pragma once

#include <QObject>

// A measuring hook for start-up benchmarks, not a user feature: with
// ORVEL_EXIT_AFTER_FIRST_FRAME set in the environment, the program prints
// "FIRST_FRAME" on its standard output once a widget of a shown window has
// painted its first frame, or a shown window has put a frame drawn before
// it was shown on the screen, and then quits.
class FirstFrameExit final : public QObject
{
public:
    static constexpr const char *variable = "ORVEL_EXIT_AFTER_FIRST_FRAME";

    // Watches the application when the variable is set; otherwise does nothing.
    static void installIfRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    bool m_reported = false;
};
