#pragma once

// The root of the user interface: applies the site theme and the locale to
// the whole application, names the window "Velmar" and holds the navigation
// stack with the home screen at its root.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class NavigationStack;
class Screen;

class OrvelApp final : public QWidget
{
    Q_OBJECT

public:
    explicit OrvelApp(const QString &apiUrl, QWidget *parent = nullptr);

    static constexpr const char *title = "Velmar";
    // Theme changes would be animated over this time; the theme is set once.
    static constexpr int themeChangeMilliseconds = 200;

    // The server URL found at startup (or after restoring a backup).
    QString apiUrl() const { return m_apiUrl; }
    NavigationStack *navigation() const { return m_navigation; }

    // Backup and restore of all local data, asked for in the About dialog:
    // each asks for its file, and a restore asks before it replaces.
    QCoro::Task<> backUpData();
    QCoro::Task<> restoreData();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The screen at the root of the stack, built inside `parent`.
    Screen *createHomeScreen(QWidget *parent) const;
    // Names the window we are in and watches it for closing; restores its
    // geometry the first time, before it is shown.
    void watchWindow();
    // Closing the window asks the open screens first, so that nothing
    // typed (an unsaved floor plan) is lost by closing the window.
    QCoro::Task<> confirmWindowClose();
    // F1; one dialog at a time.
    void showAbout();
    // The screens start again from the store, as at startup.
    void restartScreens();
    void tellUser(const QString &text);

    QString m_apiUrl;
    NavigationStack *m_navigation = nullptr;
    QPointer<QWidget> m_watchedWindow;
    bool m_closeAsking = false;
    bool m_closeConfirmed = false;
    bool m_aboutOpen = false;
};
