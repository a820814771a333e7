/*
 * Collects the names saved for each level and turns them into lists of subjects to offer. read()
 * visits the levels in turn, and readLevel() fills one map per level from two stored values, the
 * worker list and the floor plan's JSON text. After that choices() answers from the map alone, so
 * later changes in the store show up only after another read(). Faults inside a plan cost only
 * part of that plan, while a KeyValueStoreError discards everything.
 */
#include "preview_alerts/preview_alert_choices.h"

#include "key_value_store.h"
#include "json_nesting/json_nesting.h"

#include <nlohmann/json.hpp>

#include <QSet>

#include <string>

namespace {

using Json = nlohmann::json;

// Every level starts with these four keys, and plan items are sorted into existing keys only, so
// this list decides which item types are taken up.
const char *const categories[] = {PreviewAlertChoices::cableCategory,
                                  PreviewAlertChoices::boardCategory,
                                  PreviewAlertChoices::zoneCategory,
                                  PreviewAlertChoices::workerCategory};

// An array member; a missing one counts as empty, anything else is a fault.
bool arrayMember(const Json &object, const char *name, const Json *&array)
{
    // Static because the caller keeps a pointer to it after the return.
    static const Json empty = Json::array();
    const auto it = object.find(name);
    if (it == object.end()) {
        array = &empty;
        return true;
    }
    if (!it->is_array())
        return false;
    array = &*it;
    return true;
}

// The pointer leads into the JSON object and is good only as long as the document lives.
const std::string *textMember(const Json &object, const char *name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? &it->get_ref<const std::string &>() : nullptr;
}

} // namespace

PreviewAlertChoices PreviewAlertChoices::read(const KeyValueStore &store)
{
    PreviewAlertChoices result;
    try {
        // An error at level 3 also drops what levels 1 and 2 had given.
        for (int level = 1; level <= levelCount; ++level)
            result.m_options.insert(level, readLevel(store, level));
    } catch (const KeyValueStoreError &) {
        // A value of another kind: trust none of the saved names.
        return {};
    }
    return result;
}

PreviewAlertChoices::Categories PreviewAlertChoices::readLevel(const KeyValueStore &store,
                                                               int level)
{
    Categories result;
    for (const char *category : categories)
        result.insert(QString::fromLatin1(category), {});

    const QString number = QString::number(level);
    // Workers are added before the plan is read, so they precede plan items of type "Worker".
    if (const auto workers = store.getStringList(QStringLiteral("velmar.floor.workers.v1.") + number))
        result[QString::fromLatin1(workerCategory)].append(*workers);
    if (const auto plan = store.getString(QStringLiteral("velmar.floor.preview.v1.") + number))
        readFloorPlan(*plan, result);
    return result;
}

void PreviewAlertChoices::readFloorPlan(const QString &text, Categories &result)
{
    const std::string bytes = text.toStdString();
    // Checked before parsing; a plan nested too deeply leaves the level with its worker names.
    if (jsonNestedDeeperThan(bytes))
        return;
    // With exceptions off, bad text yields a discarded value. A parse exception would pass read(),
    // which catches only KeyValueStoreError.
    const Json document = Json::parse(bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return;

    const Json *items = nullptr;
    if (!arrayMember(document, "items", items))
        return;
    for (const Json &item : *items) {
        if (!item.is_object())
            continue;
        const std::string *type = textMember(item, "type");
        const std::string *name = textMember(item, "name");
        if (!type || !name)
            continue;
        // find() keeps an unknown type from adding a key, which operator[] would do.
        const auto category = result.find(QString::fromStdString(*type));
        if (category != result.end())
            category->append(QString::fromStdString(*name));
    }

    const Json *zones = nullptr;
    if (!arrayMember(document, "zones", zones))
        return;
    for (const Json &zone : *zones) {
        if (!zone.is_object())
            continue;
        const std::string *type = textMember(zone, "type");
        const std::string *name = textMember(zone, "name");
        if (type && name && *type == zoneCategory)
            result[QString::fromLatin1(zoneCategory)].append(QString::fromStdString(*name));
    }
}

// The set finds repeats while the list keeps the order: A, B, A gives A, B. The result is never
// empty, so level 5 with "Cable" gives "Example Cable".
QStringList PreviewAlertChoices::choices(int level, const QString &category) const
{
    QStringList result;
    QSet<QString> seen;
    const auto levelIt = m_options.find(level);
    if (levelIt != m_options.end()) {
        for (const QString &name : levelIt->value(category)) {
            if (!seen.contains(name)) {
                seen.insert(name);
                result.append(name);
            }
        }
    }
    if (result.isEmpty())
        result.append(QStringLiteral("Example ") + category);
    return result;
}
