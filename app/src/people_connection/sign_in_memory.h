#pragma once

// What the sign-in screen remembers of the last successful sign-in: the site
// and the user name, in the platform's settings (not the store file, which
// keeps only its own keys). Never the password. The server address goes to
// the store, under the key startup reads.

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class SignInMemory final
{
public:
    struct Remembered
    {
        QString site;
        QString username;
    };

    static Remembered recall();
    // Remembers the site and user name, and stores the address under the
    // server address key. True when the address reached the store.
    static QCoro::Task<bool> remember(QString serverAddress, QString site, QString username);
    // The address stored by the last successful sign-in of this run: from
    // then on it is the configured one, though the address handed out at
    // startup stays as it was.
    static std::optional<QString> signedInAddress();
    // Forgets the site, the user name and the address of this run.
    static void forget();
};
