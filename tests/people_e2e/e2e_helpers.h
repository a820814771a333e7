#pragma once

// The sign-in screen driven as a user drives it: fields found by their
// automation identifiers, text typed, the button clicked.

#include "people_connection/people_connection_page.h"
#include "ui/screen.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace e2e {

inline void type(QWidget *page, const char *identifier, const QString &text)
{
    auto *edit = page->findChild<QLineEdit *>(QString::fromLatin1(identifier));
    ASSERT_NE(edit, nullptr) << identifier;
    edit->clear();
    QTest::keyClicks(edit, text);
}

inline QString fieldText(QWidget *page, const char *identifier)
{
    auto *edit = page->findChild<QLineEdit *>(QString::fromLatin1(identifier));
    return edit ? edit->text() : QStringLiteral("<no field>");
}

enum class SignInBy { Button, EnterInPassword };

inline void fillAndSignIn(QWidget *page, const QString &address, const QString &site, const QString &user,
                          const QString &password, SignInBy by = SignInBy::Button)
{
    type(page, "people-server", address);
    type(page, "people-site", site);
    type(page, "people-username", user);
    type(page, "people-password", password);
    if (by == SignInBy::EnterInPassword) {
        QTest::keyClick(page->findChild<QLineEdit *>(QStringLiteral("people-password")), Qt::Key_Return);
        return;
    }
    auto *button = page->findChild<QPushButton *>(QStringLiteral("people-sign-in"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Stands in for the workforce screen and keeps what the sign-in gave it.
class FakeWorkforceScreen final : public Screen
{
public:
    FakeWorkforceScreen(OrvelApiClient *client, QString siteId);

    QPointer<OrvelApiClient> client;
    QString siteId;
    QString token;
};

// Installs a factory making FakeWorkforceScreen for the fixture's life and
// puts back whatever factory was there before.
class FakeWorkforceFactory final
{
public:
    FakeWorkforceFactory();
    ~FakeWorkforceFactory();

    int opened = 0;

private:
    PeopleConnectionPage::WorkforceScreenFactory m_saved;
};

} // namespace e2e
