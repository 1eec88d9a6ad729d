// The parts of the client's messages, missing and malformed ones allowed.
#include "JsonParts.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include <algorithm>
#include <cmath>

namespace oskaval::tool::lsp {

QJsonValue member(const QJsonObject& object, const char* path)
{
    QJsonValue value = object;
    for (const QByteArray& name : QByteArray(path).split('.')) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        // A missing name gives undefined, which the next round turns away as no object, or which
        // is itself the answer at the last name.
        value = value.toObject().value(QString::fromLatin1(name));
    }
    return value;
}

std::int64_t integerOf(const QJsonValue& value) noexcept
{
    // Beyond 2^53 a double holds no exact integer anyway.
    constexpr double kBound = 9.0e15;
    const double number = value.toDouble(0);
    if (!std::isfinite(number))
        return 0;
    // The bound comes before the cast, because converting a double outside the integer's range is
    // undefined. 1e300 gives 9000000000000000, and -2.7 gives -2.
    return static_cast<std::int64_t>(std::max(-kBound, std::min(kBound, number)));
}

Position positionOf(const QJsonValue& value) noexcept
{
    const QJsonObject object = value.toObject();
    return Position{integerOf(object.value(QLatin1String("line"))),
                    integerOf(object.value(QLatin1String("character")))};
}

bool arrayHolds(const QJsonValue& array, const char* wanted)
{
    // What is no array reads as an empty one, and the answer is false.
    for (const QJsonValue& one : array.toArray())
        if (one.toString() == QLatin1String(wanted))
            return true;
    return false;
}

}  // namespace oskaval::tool::lsp
