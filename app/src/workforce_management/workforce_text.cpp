/*
 * Turns loosely typed JSON values into text and site IDs into request paths, with no state kept
 * between calls. Member lookups end in workforceText, so absent and null read alike. A path is a
 * fixed prefix followed by the site ID, encoded byte by byte.
 */
#include "workforce_management/workforce_text.h"

QString workforceText(const WorkforceJson &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    if (value.is_null())
        return QStringLiteral("null");
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // True for unsigned integers too, which are read as such so that values above the signed
    // 64-bit maximum keep their digits.
    if (value.is_number_integer())
        return value.is_number_unsigned() ? QString::number(value.get<std::uint64_t>())
                                          : QString::number(value.get<std::int64_t>());
    // Invalid UTF-8 is replaced, since the default handler would throw.
    return QString::fromStdString(value.dump(-1, ' ', false, WorkforceJson::error_handler_t::replace));
}

QString workforceMemberText(const WorkforceJson &object, std::string_view key)
{
    if (!object.is_object())
        return QStringLiteral("null");
    const auto it = object.find(key);
    return it == object.end() ? QStringLiteral("null") : workforceText(*it);
}

bool workforceMemberAbsent(const WorkforceJson &object, std::string_view key)
{
    if (!object.is_object())
        return true;
    const auto it = object.find(key);
    return it == object.end() || it->is_null();
}

QString workforceEncodeComponent(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Plain char may be signed, and a negative value would index outside the hex digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
                                || (byte >= '0' && byte <= '9')
                                || std::string_view("-_.!~*'()").find(char(byte)) != std::string_view::npos;
        if (unreserved) {
            out.append(QLatin1Char(char(byte)));
        } else {
            out.append(QLatin1Char('%'));
            // High half first: é is C3 A9 in UTF-8 and becomes %C3%A9.
            out.append(QLatin1Char(hex[byte >> 4]));
            out.append(QLatin1Char(hex[byte & 0x0F]));
        }
    }
    return out;
}

QString workforceBasePath(const QString &siteId)
{
    return QStringLiteral("/api/site-controls/") + workforceEncodeComponent(siteId);
}
