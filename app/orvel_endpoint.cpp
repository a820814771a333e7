#include "orvel_endpoint.h"

#include "key_value_store.h"

namespace {

bool markerSet(const KeyValueStore *store)
{
    try {
        return store->getBool(QString::fromLatin1(publicRouteMarkerKey)).value_or(false);
    } catch (const KeyValueStoreError &) {
        return false;
    }
}

std::optional<QString> storedUrl(const KeyValueStore *store)
{
    try {
        return store->getString(QString::fromLatin1(apiUrlKey));
    } catch (const KeyValueStoreError &) {
        return std::nullopt;
    }
}

} // namespace

QString defaultServerUrl()
{
    return QString::fromLatin1(defaultServerUrlText);
}

QCoro::Task<QString> initializeOrvelEndpoint(KeyValueStore *store)
{
    if (!store)
        co_return defaultServerUrl();
    if (!markerSet(store)) {
        // A failed write leaves the store as the file is; this start still
        // uses the default, and the next, finding no marker, writes both again.
        const bool urlWritten = co_await store->setString(QString::fromLatin1(apiUrlKey), defaultServerUrl());
        co_await store->setBool(QString::fromLatin1(publicRouteMarkerKey), true);
        if (!urlWritten)
            co_return defaultServerUrl();
    }
    co_return storedUrl(store).value_or(defaultServerUrl());
}

QString startOrvelEndpoint(KeyValueStore *store, QCoro::Task<QString> *seeding)
{
    if (!store)
        return defaultServerUrl();
    if (!markerSet(store)) {
        // It has set the URL in memory when it first waits; dropped, it goes
        // on by itself.
        QCoro::Task<QString> writes = initializeOrvelEndpoint(store);
        if (seeding)
            *seeding = std::move(writes);
    }
    return storedUrl(store).value_or(defaultServerUrl());
}
