/*
 * Loads and saves one level's plan text as coroutines over the key-value store, turning a store
 * that fails to open into a result instead of an exception.
 */
#include "floor_editor/floor_plan_storage.h"

#include "key_value_store.h"

QString FloorPlanStorage::keyName(int level)
{
    return QStringLiteral("velmar.floor.preview.v1.") + QString::number(level);
}

QString FloorPlanStorage::backupKeyName(int level)
{
    return QStringLiteral("velmar.floor.preview.backup.v1.") + QString::number(level);
}

QCoro::Task<FloorPlanLoad> FloorPlanStorage::load(int level)
{
    const QString key = keyName(level);
    std::optional<QString> stored;
    try {
        KeyValueStore *store = co_await KeyValueStore::open();
        stored = store->getString(key);
    } catch (const KeyValueStoreError &) {
        // No unreadText here, as nothing was read; a damaged text does come back in it below.
        FloorPlanLoad failed;
        failed.readFailed = true;
        co_return failed;
    }
    if (!stored)
        co_return FloorPlanLoad{};
    FloorPlanLoad load = FloorPlanDocument::takeOver(*stored);
    if (load.readFailed)
        load.unreadText = std::move(*stored);
    co_return load;
}

// Text and backup are taken by value, so the coroutine owns them across its suspensions.
QCoro::Task<bool> FloorPlanStorage::save(int level, QString text, std::optional<QString> backup)
{
    const QString key = keyName(level);
    KeyValueStore *store = nullptr;
    try {
        store = co_await KeyValueStore::open();
    } catch (const KeyValueStoreError &) {
        co_return false;
    }
    if (!store)
        co_return false;
    // Backup first: if it fails, the key still holds the old plan.
    if (backup && !co_await store->setString(backupKeyName(level), *backup))
        co_return false;
    co_return co_await store->setString(key, text);
}
