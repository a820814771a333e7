#pragma once

// The people server's address: the built-in default and how startup seeds and
// reads the stored one.

#include <QCoro/QCoroTask>
#include <QString>

class KeyValueStore;

// The default server. The pinned-address transport recognises this host.
inline constexpr char defaultServerHost[] = "people.orvel.invalid";
inline constexpr char defaultServerUrlText[] = "https://people.orvel.invalid";

QString defaultServerUrl();

// Store keys owned by startup.
inline constexpr char apiUrlKey[] = "orvel_api_url";
inline constexpr char publicRouteMarkerKey[] = "orvel.pravix.public-route.v1";

// Writes the default URL once (until the marker is stored as true), then
// returns the stored URL unchanged, or the default when there is none. A value
// of another kind under either key counts as absent. A null store (it could not
// be opened) gives the default.
QCoro::Task<QString> initializeOrvelEndpoint(KeyValueStore *store);

// The same for startup, without waiting for the disk: the seeding writes
// start, the store holds their values at once, and the URL is returned
// before they reach the file. The file ends as initializeOrvelEndpoint
// leaves it. The writes go on by themselves; `seeding`, when given, takes
// them (an empty task when there is nothing to write).
QString startOrvelEndpoint(KeyValueStore *store, QCoro::Task<QString> *seeding = nullptr);
