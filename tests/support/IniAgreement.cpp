// The suite's INI reader held to QSettings on one text (see IniAgreement.h).
#include "IniAgreement.h"

#include "IniText.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

std::string bytesOf(const QByteArray& bytes)
{
    // The size is passed along so that a zero byte inside a value does not cut it short.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Writes each byte outside printable ASCII as \x and two digits, so a line feed shows as \x0A. The
// backslash is escaped as well, so that a literal "\x0A" in a value cannot be mistaken for an
// escaped byte.
std::string shown(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string shown(const std::map<std::string, std::string>& values)
{
    std::string out = "{";
    for (const auto& [key, value] : values)
        out += " " + shown(key) + "=" + shown(value);
    return out + " }";
}

// A key that a lookup finds: QSettings normalizes what it is asked for, so a
// key it read with an empty part ("/V" after "[]", "a//b") is never found.
bool isReachable(const QString& key)
{
    return !key.isEmpty() && !key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/')) &&
           !key.contains(QLatin1String("//"));
}

// True when `text` is well-formed UTF-8 (no overlong form, no surrogate,
// nothing above U+10FFFF).
bool isUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length of the sequence. A continuation byte (0x80 to
        // 0xBF) or anything from 0xF8 up gives 0 and is refused, as is a sequence the text ends
        // within.
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
        // C3 A9 that leaves 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code point that needs each length, indexed by length. C0 80 decodes to 0,
        // which is below 0x80, so it is refused as overlong.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A physical line whose first character after blanks is "#".
bool hasHashComment(const std::string& text)
{
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && c == '#')
            return true;
        if (c == '\n' || c == '\r')
            lineStart = true;
        else if (c != ' ' && c != '\t')
            lineStart = false;
    }
    return false;
}

// What QSettings made of one text. An empty deviation means that no value called for one; when
// several do, the last one found stays.
struct QSettingsRead {
    bool formatError = false;
    std::map<std::string, std::string> values;
    std::string deviation;                // a value the reader is documented to read otherwise
    std::vector<std::string> byteArrays;  // the keys whose values are marked byte arrays
};

QSettingsRead readWithQSettings(const std::string& text, const std::string& path)
{
    const QString name = QString::fromStdString(path);
    {
        // The block closes the file, and so flushes it, before QSettings opens the same path.
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
            throw std::runtime_error("cannot write " + path);
    }
    QSettingsRead read;
    {
        // The settings object lives in a block of its own so that it is gone before the file is
        // removed.
        QSettings settings(name, QSettings::IniFormat);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        // Qt 5 does not read INI files as UTF-8 by default. The codec has to be set before the
        // first key is read.
        settings.setIniCodec("UTF-8");
#endif
        for (const QString& key : settings.allKeys()) {
            if (!isReachable(key))
                continue;
            const QVariant value = settings.value(key);
            std::string held;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
            const int type = value.typeId();
#else
            const int type = value.userType();
#endif
            if (type == QMetaType::QString) {
                held = bytesOf(value.toString().toUtf8());
            } else if (type == QMetaType::QByteArray) {
                held = bytesOf(value.toByteArray());
                read.byteArrays.push_back(bytesOf(key.toUtf8()));
                // Only values marked as byte arrays are checked here; a plain string may hold any
                // character without being a deviation.
                for (const unsigned char c : held)
                    if (c >= 0x80)
                        read.deviation = "byte array outside ASCII";
            } else if (type == QMetaType::QStringList) {
                read.deviation = "list";
            } else if (value.isValid()) {
                read.deviation = "typed value";
            }
            // A list or typed value is stored with an empty text, so its key still takes part in
            // the comparison while deviation tells why the values may differ. An invalid value is
            // stored empty too, but sets no deviation.
            read.values[bytesOf(key.toUtf8())] = held;
        }
        read.formatError = settings.status() == QSettings::FormatError;
    }
    QFile::remove(name);
    return read;
}

}  // namespace

const char* agreementName(IniAgreement agreement)
{
    switch (agreement) {
    case IniAgreement::Same: return "same";
    case IniAgreement::Deviation: return "deviation";
    case IniAgreement::Differs: return "differs";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

IniComparison compareWithQSettings(const std::string& text, const std::string& file)
{
    const QSettingsRead theirs = readWithQSettings(text, file);
    const suite_configuration::IniValues ours = suite_configuration::parseIniText(text);
    IniComparison result;
    // After a format error only the reader's refusal counts and the values are not compared.
    // Otherwise both maps must match exactly, so a key that just one side has is enough to fail.
    // The result starts as Differs, and only the two early returns change that.
    if (theirs.formatError ? !ours.parsed : (ours.parsed && ours.values == theirs.values)) {
        result.agreement = IniAgreement::Same;
        return result;
    }
    // The deviations the reader documents, the most telling first.
    const auto deviation = [&]() -> std::string {
        // The first match wins: a text with both a hash comment and a list is reported as "hash
        // comment". An empty string at the end means that no deviation explains the difference.
        if (hasHashComment(text))
            return "hash comment";
        // The reader's keys and values are tested besides the text, because a well-formed text
        // does not prove that what was read from it is well-formed.
        if (!isUtf8(text) || (ours.parsed && !std::all_of(ours.values.begin(), ours.values.end(), [](const auto& v) {
                                  return isUtf8(v.first) && isUtf8(v.second);
                              })))
            return "not UTF-8";
        // Applies only when the values agree and the format error is the sole difference.
        // Searching backwards from position 0 finds the mark at the very start of the text or not
        // at all.
        if (theirs.formatError && ours.parsed && ours.values == theirs.values && text.rfind("\xEF\xBB\xBF", 0) == 0)
            return "byte-order mark";
        if (!theirs.deviation.empty())
            return theirs.deviation;
        // A byte array's text outside Latin-1, which QSettings narrows to "?".
        for (const std::string& key : theirs.byteArrays) {
            // The reader's value is examined, not that of QSettings: a character narrowed to "?"
            // is plain ASCII there and passes the check made while reading.
            const auto found = ours.values.find(key);
            if (found != ours.values.end() &&
                std::any_of(found->second.begin(), found->second.end(), [](char c) { return (c & 0x80) != 0; }))
                return "byte array outside ASCII";
        }
        if (!theirs.formatError && !ours.parsed) {
            // These phrases are searched for in the reader's error message and double as the
            // deviation's name. If the reader's wording changes, such a refusal is reported as
            // Differs until this list follows.
            for (const char* refusal : {"a quote is left open", "\\x without hexadecimal digits", "the key is empty"})
                if (ours.error.find(refusal) != std::string::npos)
                    return refusal;
        }
        return std::string();
    }();
    if (!deviation.empty()) {
        result.agreement = IniAgreement::Deviation;
        result.deviation = deviation;
        return result;
    }
    result.detail = std::string("QSettings: ") + (theirs.formatError ? "format error, " : "") + shown(theirs.values) +
                    "; reader: " + (ours.parsed ? shown(ours.values) : ours.error);
    return result;
}
