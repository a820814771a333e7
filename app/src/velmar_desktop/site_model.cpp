/*
 * Reads each level's worker names and floor plan from the store, turns the plans into marks and
 * zones, and keeps the result beside the manual simulation. Reading has two steps: storedSite()
 * copies the texts out, and parseSite() works on that copy alone, so readSite() can run it on a
 * pool thread. The model changes when apply() takes a reading over. A skipped flag raised in
 * either step travels with the reading and makes apply() keep the old worker lists.
 */
#include "site_model.h"

#include "background_pool.h"
#include "floor_editor/floor_zone.h"
#include "key_value_store.h"
#include "json_nesting/json_nesting.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;

// The worker who is switched on as simulated without any action of the user.
const QString specialWorker = QStringLiteral("zarvik");

// Levels are 0.68 apart and level 1 lies at 0; level 3 gives 2 * 0.68 = 1.36.
double levelBase(int level)
{
    return (level - 1) * 0.68;
}

// The mark for one element of a plan's "items", or none when the element
// fails any of the tests (in this order).
std::optional<Mark> markFrom(const Json &item, int level)
{
    if (!item.is_object())
        return std::nullopt;
    const auto x = item.find("x");
    if (x == item.end() || !x->is_number())
        return std::nullopt;
    const auto y = item.find("y");
    if (y == item.end() || !y->is_number())
        return std::nullopt;
    const auto type = item.find("type");
    if (type == item.end() || !type->is_string())
        return std::nullopt;
    const auto name = item.find("name");
    if (name == item.end() || !name->is_string())
        return std::nullopt;
    const double px = x->get<double>();
    const double py = y->get<double>();
    // A NaN has to be caught here, as its comparisons are all false and it would pass the range
    // test below.
    if (!std::isfinite(px) || !std::isfinite(py))
        return std::nullopt;
    if (px < 0 || px > 1 || py < 0 || py > 1)
        return std::nullopt;
    const MarkerType *markerType
        = findMarkerType(QString::fromStdString(type->get_ref<const std::string &>()));
    if (!markerType)
        return std::nullopt;

    Mark mark;
    // Plan positions from 0 to 1 are centred on the origin: px 0, 0.5 and 1 give -1.4, 0 and 1.4,
    // and py gives -0.8, 0 and 0.8. A mark lies 0.65 above its level's base, so on level 2 at 0.68
    // + 0.65 = 1.33.
    mark.position = V{px * 2.8 - 1.4, levelBase(level) + 0.65, py * 1.6 - 0.8};
    mark.label = QString::fromStdString(name->get_ref<const std::string &>())
                 + QStringLiteral(" \u00B7 Level ") + QString::number(level);
    mark.type = *markerType;
    mark.level = level;
    return mark;
}

// Adds the zones of one level's plan that can be drawn. The zones were never
// part of what a load reports as skipped, so one that cannot be drawn is
// left out without a word.
void readZones(const Json &document, int level, SiteZoneList &zones)
{
    const auto found = document.find("zones");
    if (found == document.end() || !found->is_array())
        return;
    for (const Json &element : *found) {
        const std::optional<FloorZone> zone = FloorZone::fromJson(element);
        if (!zone)
            continue;
        std::optional<QList<QPointF>> points = zone->points();
        if (!points || points->isEmpty())
            continue;
        SiteZone drawn;
        // A zone without a name is still drawn, with an empty one.
        drawn.name = zone->name().value_or(QString());
        drawn.noGo = zone->type() == QStringLiteral("No-go zone");
        drawn.level = level;
        drawn.points = std::move(*points);
        zones.append(std::move(drawn));
    }
}

// Adds the marks and zones of one level's plan text; false when anything
// was skipped.
bool readPlan(const QString &text, int level, MarkList &marks, SiteZoneList &zones)
{
    const std::string bytes = text.toStdString();
    // Nesting is checked on the raw text, before a document is built from it; a plan nested too
    // deeply adds nothing and counts as skipped.
    if (jsonNestedDeeperThan(bytes))
        return false;
    // The last argument turns exceptions off, so malformed text gives a discarded value, tested
    // next.
    const Json document = Json::parse(bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return false;
    // Zones are read before "items" is tested, so a plan with no usable items array still yields
    // its zones although the result is false.
    readZones(document, level, zones);
    const auto items = document.find("items");
    if (items == document.end() || !items->is_array())
        return false;
    bool complete = true;
    // A bad item costs only itself: of three items with the second one bad, two marks are added
    // and false is returned.
    for (const Json &item : *items) {
        if (std::optional<Mark> mark = markFrom(item, level))
            marks.append(std::move(*mark));
        else
            complete = false;
    }
    return complete;
}

} // namespace

QString SiteModel::workersKey(int level)
{
    // Level 3 gives "velmar.floor.workers.v1.3". Saved lists are found by this exact text, so
    // changing it would leave them unread; the same holds for planKey().
    return QStringLiteral("velmar.floor.workers.v1.") + QString::number(level);
}

QString SiteModel::planKey(int level)
{
    return QStringLiteral("velmar.floor.preview.v1.") + QString::number(level);
}

QCoro::Task<SiteReading> SiteModel::readSite()
{
    KeyValueStore *store = nullptr;
    try {
        store = co_await KeyValueStore::open();
    } catch (const std::exception &) {
        store = nullptr;
    }
    // Without a store the reading is empty but marked as skipped, so apply() does not take it for
    // a site without workers.
    if (!store) {
        SiteReading failed;
        failed.skipped = true;
        co_return failed;
    }
    // The texts are taken here, where the store is written; parsing a large
    // site takes long enough to hold up the first frame, so it runs aside.
    StoredSite texts = storedSite(*store);
    co_return co_await QtConcurrent::run(backgroundPool(), &SiteModel::parseSite, std::move(texts));
}

SiteReading SiteModel::readStore(const KeyValueStore &store)
{
    return parseSite(storedSite(store));
}

SiteModel::StoredSite SiteModel::storedSite(const KeyValueStore &store)
{
    StoredSite texts;
    try {
        for (int level = 1; level <= levelCount; ++level) {
            // A missing list is stored as an empty one, while a missing plan is simply left out;
            // neither counts as skipped.
            texts.workersByLevel.insert(level, store.getStringList(workersKey(level)).value_or(QStringList()));
            if (std::optional<QString> plan = store.getString(planKey(level)))
                texts.plans.append({level, std::move(*plan)});
        }
    } catch (const KeyValueStoreError &) {
        // Levels read before the failure stay in the result; the later ones are absent.
        texts.skipped = true;
    }
    return texts;
}

SiteReading SiteModel::parseSite(const StoredSite &texts)
{
    SiteReading reading;
    reading.workersByLevel = texts.workersByLevel;
    reading.skipped = texts.skipped;
    for (const auto &[level, plan] : texts.plans) {
        // The flag is only ever raised here, so one incomplete plan marks the whole reading, and a
        // failure from storedSite() is kept.
        if (!readPlan(plan, level, reading.marks, reading.zones))
            reading.skipped = true;
    }
    return reading;
}

void SiteModel::apply(const SiteReading &reading, const std::function<void()> &publish)
{
    // An incomplete reading may lack workers, and pruning by it would switch off names that still
    // exist. Marks and zones are replaced below in either case.
    if (!reading.skipped) {
        m_workersByLevel = reading.workersByLevel;
        for (auto it = m_manualSimulation.begin(); it != m_manualSimulation.end(); ++it) {
            const auto workers = m_workersByLevel.constFind(it.key());
            if (workers == m_workersByLevel.cend())
                continue;
            // Drops simulated names that are no longer in the level's list, compared exactly.
            it->removeIf([&](const QString &name) { return !workers->contains(name); });
        }
        // This happens once, at the first complete reading, whether or not the worker is found; a
        // later reload therefore does not undo the user's switching off.
        if (!m_autoDetected) {
            switchOnSpecialWorker();
            m_autoDetected = true;
        }
    }
    m_marks = std::make_shared<const MarkList>(reading.marks);
    m_zones = std::make_shared<const SiteZoneList>(reading.zones);
    // The callback sees the new lists, marks and zones, while m_loadSkipped still holds the result
    // of the previous load.
    if (publish)
        publish();
    m_loadSkipped = reading.skipped;
}

void SiteModel::switchOnSpecialWorker()
{
    for (int level = 1; level <= levelCount; ++level) {
        for (const QString &name : m_workersByLevel.value(level)) {
            // The comparison ignores case and outer spaces, but the name is inserted as stored, so
            // that the exact match in apply() keeps it. The lowest level with a match wins.
            if (name.trimmed().toLower() == specialWorker) {
                m_manualSimulation[level].insert(name);
                return;
            }
        }
    }
}

void SiteModel::setManuallySimulated(int level, const QString &name, bool detected)
{
    const QString lowered = name.toLower();
    // The name is removed from every level first, ignoring case, so a worker is simulated on one
    // level at most: switching on at level 3 ends the simulation at level 1. Switching off clears
    // all levels, whichever one is passed.
    for (NameSet &names : m_manualSimulation)
        names.removeIf([&](const QString &other) { return other.toLower() == lowered; });
    if (detected)
        m_manualSimulation[level].insert(name);
}
