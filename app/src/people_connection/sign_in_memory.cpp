#include "people_connection/sign_in_memory.h"

#include "key_value_store.h"
#include "orvel_endpoint.h"

#include <QSettings>

namespace {

constexpr char siteKey[] = "people/site";
constexpr char usernameKey[] = "people/username";

std::optional<QString> &lastAddress()
{
    static std::optional<QString> address;
    return address;
}

QSettings settings()
{
    return QSettings(QStringLiteral(ORVEL_COMPANY_NAME), QStringLiteral(ORVEL_PRODUCT_NAME));
}

} // namespace

SignInMemory::Remembered SignInMemory::recall()
{
    const QSettings stored = settings();
    return {stored.value(QLatin1String(siteKey)).toString(), stored.value(QLatin1String(usernameKey)).toString()};
}

std::optional<QString> SignInMemory::signedInAddress()
{
    return lastAddress();
}

void SignInMemory::forget()
{
    lastAddress().reset();
    QSettings stored = settings();
    stored.remove(QLatin1String(siteKey));
    stored.remove(QLatin1String(usernameKey));
}

QCoro::Task<bool> SignInMemory::remember(QString serverAddress, QString site, QString username)
{
    {
        QSettings stored = settings();
        stored.setValue(QLatin1String(siteKey), site);
        stored.setValue(QLatin1String(usernameKey), username);
        stored.sync();
    }
    lastAddress() = serverAddress;
    KeyValueStore *store = nullptr;
    try {
        store = co_await KeyValueStore::open();
    } catch (const KeyValueStoreError &) {
        co_return false;
    }
    co_return co_await store->setString(QString::fromLatin1(apiUrlKey), serverAddress);
}
