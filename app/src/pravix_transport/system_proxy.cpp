#include "pravix_transport/system_proxy.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

// An IP address as written in a URL or a "no_proxy" entry, strictly (as
// inet_pton reads it, which curl uses for the same lists): four decimal
// parts for IPv4, eight groups with at most one "::" and an IPv4 tail for
// IPv6. Read here rather than with QHostAddress, so that Qt Network is not
// loaded at every start for these few lines.
struct IpAddress
{
    std::array<std::uint8_t, 16> bytes{};
    bool v6 = false;

    int bits() const { return v6 ? 128 : 32; }
    bool operator==(const IpAddress &other) const = default;
};

bool parseIpv4(QStringView text, std::uint8_t *out)
{
    const QList<QStringView> parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const QStringView part = parts[i];
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part[0] == QLatin1Char('0')))
            return false;
        int value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255)
            return false;
        out[i] = std::uint8_t(value);
    }
    return true;
}

// Groups of up to four hex digits separated by ':'; the last may be an IPv4
// address when `tail` leaves room for it. Empty text gives no groups.
bool parseGroups(QStringView text, std::vector<std::uint16_t> &groups, bool ipv4Tail)
{
    if (text.isEmpty())
        return true;
    const QList<QStringView> parts = text.split(QLatin1Char(':'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i];
        if (ipv4Tail && i == parts.size() - 1 && part.contains(QLatin1Char('.'))) {
            std::uint8_t v4[4];
            if (!parseIpv4(part, v4))
                return false;
            groups.push_back(std::uint16_t(v4[0] << 8 | v4[1]));
            groups.push_back(std::uint16_t(v4[2] << 8 | v4[3]));
            continue;
        }
        if (part.isEmpty() || part.size() > 4)
            return false;
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok)
            return false;
        groups.push_back(std::uint16_t(value));
    }
    return true;
}

std::optional<IpAddress> parseIp(QStringView text)
{
    IpAddress address;
    if (!text.contains(QLatin1Char(':'))) {
        if (!parseIpv4(text, address.bytes.data()))
            return std::nullopt;
        return address;
    }
    address.v6 = true;
    const qsizetype gap = text.indexOf(QLatin1String("::"));
    std::vector<std::uint16_t> head;
    std::vector<std::uint16_t> tail;
    if (gap < 0) {
        if (!parseGroups(text, head, true) || head.size() != 8)
            return std::nullopt;
    } else {
        if (text.indexOf(QLatin1String("::"), gap + 1) >= 0 || !parseGroups(text.left(gap), head, false)
            || !parseGroups(text.mid(gap + 2), tail, true) || head.size() + tail.size() > 7)
            return std::nullopt;
    }
    std::array<std::uint16_t, 8> groups{};
    std::copy(head.begin(), head.end(), groups.begin());
    std::copy(tail.begin(), tail.end(), groups.end() - qsizetype(tail.size()));
    for (std::size_t i = 0; i < 8; ++i) {
        address.bytes[2 * i] = std::uint8_t(groups[i] >> 8);
        address.bytes[2 * i + 1] = std::uint8_t(groups[i]);
    }
    return address;
}

// Whether `address` lies in `network`/`prefix`.
bool inSubnet(const IpAddress &address, const IpAddress &network, int prefix)
{
    if (address.v6 != network.v6)
        return false;
    for (int bit = 0; bit < prefix; ++bit) {
        const std::uint8_t mask = std::uint8_t(0x80 >> (bit % 8));
        if ((address.bytes[std::size_t(bit / 8)] & mask) != (network.bytes[std::size_t(bit / 8)] & mask))
            return false;
    }
    return true;
}

// "address/prefix", the prefix at most the address's width.
std::optional<std::pair<IpAddress, int>> parseSubnet(QStringView text)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    const std::optional<IpAddress> network = parseIp(text.left(slash));
    bool ok = false;
    const int prefix = text.mid(slash + 1).toInt(&ok);
    if (!network || !ok || prefix < 0 || prefix > network->bits())
        return std::nullopt;
    return std::pair(*network, prefix);
}

QString fromProcessEnvironment(const char *name)
{
    return qEnvironmentVariable(name);
}

QString firstSet(const SystemProxy::Environment &environment, std::initializer_list<QByteArray> names)
{
    for (const QByteArray &name : names) {
        const QString value = environment(name.constData()).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace

std::optional<QUrl> SystemProxy::forUrl(const QUrl &url)
{
    return forUrl(url, fromProcessEnvironment);
}

std::optional<QUrl> SystemProxy::forUrl(const QUrl &url, const Environment &environment)
{
    const QString noProxy = firstSet(environment, {"no_proxy", "NO_PROXY"});
    if (!noProxy.isEmpty() && isExempt(url.host(), noProxy))
        return std::nullopt;

    const QByteArray scheme = url.scheme().toLower().toLatin1();
    QString proxy;
    // Upper-case HTTP_PROXY is ignored, as by curl: CGI programs get it from
    // a request header.
    if (scheme == "http")
        proxy = firstSet(environment, {"http_proxy"});
    else
        proxy = firstSet(environment, {scheme + "_proxy", scheme.toUpper() + "_PROXY"});
    if (proxy.isEmpty())
        proxy = firstSet(environment, {"all_proxy", "ALL_PROXY"});
    if (proxy.isEmpty())
        return std::nullopt;

    if (!proxy.contains(QLatin1String("://")))
        proxy.prepend(QLatin1String("http://"));
    QUrl proxyUrl(proxy, QUrl::StrictMode);
    if (!proxyUrl.isValid() || proxyUrl.host().isEmpty())
        return std::nullopt;
    return proxyUrl;
}

bool SystemProxy::isExempt(const QString &rawHost, const QString &noProxy)
{
    QString host = rawHost.toLower();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.isEmpty())
        return false;
    const std::optional<IpAddress> hostAddress = parseIp(host);

    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList entries = noProxy.toLower().split(separators, Qt::SkipEmptyParts);
    for (QString entry : entries) {
        if (entry == QLatin1String("*"))
            return true;
        if (hostAddress) {
            if (entry.startsWith(QLatin1Char('[')) && entry.endsWith(QLatin1Char(']')))
                entry = entry.mid(1, entry.size() - 2);
            if (entry.contains(QLatin1Char('/'))) {
                const auto subnet = parseSubnet(entry);
                if (subnet && inSubnet(*hostAddress, subnet->first, subnet->second))
                    return true;
            } else if (parseIp(entry) == hostAddress) {
                return true;
            }
            continue;
        }
        while (entry.startsWith(QLatin1Char('.')))
            entry.remove(0, 1);
        while (entry.endsWith(QLatin1Char('.')))
            entry.chop(1);
        if (entry.isEmpty())
            continue;
        if (host == entry || host.endsWith(QLatin1Char('.') + entry))
            return true;
    }
    return false;
}
