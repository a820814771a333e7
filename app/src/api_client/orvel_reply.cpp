#include "api_client/orvel_reply.h"

#include "api_client/orvel_api_failure.h"
#include "json_nesting/json_nesting.h"

#include <algorithm>
#include <string_view>

namespace {

// Deep nesting is refused before parsing: building and freeing such a tree
// recurses as deep as it nests.
bool nestsTooDeep(const QByteArray &body)
{
    return jsonNestedDeeperThan(std::string_view(body.constData(), std::size_t(body.size())));
}

// Empty or white space only, judged on the bytes: a reply that starts with
// anything but ASCII white space and an ASCII character is not blank, so a
// large reply is never turned into text as a whole to find out.
bool isBlank(const QByteArray &bytes)
{
    const auto first = std::find_if(bytes.cbegin(), bytes.cend(), [](char c) {
        return !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v');
    });
    if (first == bytes.cend())
        return true;
    if (static_cast<unsigned char>(*first) < 0x80)
        return false;
    return QString::fromUtf8(bytes).trimmed().isEmpty(); // other white space of Unicode
}

} // namespace

OrvelReply::Json OrvelReply::judge(int status, const QByteArray &body, const QString &address)
{
    if (!isValidUtf8(body))
        throw OrvelFormatFailure(QStringLiteral("The reply is not valid UTF-8"));
    if (nestsTooDeep(body))
        throw OrvelFormatFailure(QStringLiteral("The reply is not JSON"));
    if (status < 200 || status > 299)
        throw OrvelHttpFailure(status, errorTextOf(QString::fromUtf8(body)), address);

    if (isBlank(body))
        return Json::object();
    Json json;
    try {
        json = Json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::exception &) {
        throw OrvelFormatFailure(QStringLiteral("The reply is not JSON"));
    }
    if (!json.is_object())
        throw OrvelFormatFailure(QStringLiteral("The reply is not a JSON object"));
    return json;
}

QString OrvelReply::errorTextOf(const QString &body)
{
    const std::string bytes = body.toStdString();
    if (jsonNestedDeeperThan(bytes))
        return body;
    try {
        const Json json = Json::parse(bytes);
        if (!json.is_object())
            return body;
        const auto error = json.find("error");
        if (error == json.end() || error->is_null())
            return body;
        if (error->is_string())
            return QString::fromStdString(error->get<std::string>());
        return QString::fromStdString(error->dump());
    } catch (const nlohmann::json::exception &) {
        return body;
    }
}

bool OrvelReply::isValidUtf8(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (i + length > size)
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = data[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
