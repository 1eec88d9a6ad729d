#include <ConfigurationManager.h>

#include "ConfigurationFile.h"
#include "ProbeHooks.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>

ConfigurationManager::ConfigurationManager() = default;
ConfigurationManager::~ConfigurationManager() = default;

ConfigurationManager* ConfigurationManager::getDefaultInstance(const Scope& scope)
{
    suite_probe::hook::configurationInstance(static_cast<int>(scope));
    // One scope exists; every value of Scope selects the suite-wide instance.
    // Never destroyed, like the logger.
    static ConfigurationManager* const instance = new ConfigurationManager();
    return instance;
}

int ConfigurationManager::getValue(const std::string& key, std::string& value)
{
    suite_probe::hook::configurationLookup();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return 1;
    value = found->second;
    return 0;
}

void ConfigurationManager::setValue(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values[key] = value;
}

bool ConfigurationManager::removeValue(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.erase(key) != 0;
}

void ConfigurationManager::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.clear();
}

bool ConfigurationManager::loadFile(const std::string& path, std::string* reason)
{
    const QString fileName = QFile::decodeName(QByteArray(path.data(), static_cast<int>(path.size())));
    // QSettings would take a missing or unreadable file for an empty one, and
    // it opens the path itself, with a blocking open: read the text once, here.
    const suite_configuration::ConfigurationText file = suite_configuration::readConfigurationText(fileName, path);
    if (!file.read) {
        if (reason)
            *reason = file.reason;
        return false;
    }

    // QtCore parses INI text only from a file it opens by name, so the text
    // read is parsed from a private copy (readable by this user only, removed
    // on return), never from the path again: a pipe would be empty by now,
    // and another file could stand in its place.
    QTemporaryFile copy;
    if (!copy.open() || copy.write(file.text) != file.text.size() || !copy.flush()) {
        if (reason)
            *reason = "cannot read " + path + ": no private copy of it could be made in the temporary folder: " +
                      copy.errorString().toStdString();
        return false;
    }
    copy.close();

    QSettings settings(copy.fileName(), QSettings::IniFormat);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    settings.setIniCodec("UTF-8");
#endif
    const QStringList keys = settings.allKeys();
    if (settings.status() != QSettings::NoError) {
        if (reason)
            *reason = path + " is not a well-formed INI file";
        return false;
    }
    std::map<std::string, std::string> loaded;
    for (const QString& key : keys) {
        const QVariant v = settings.value(key);
        // An unquoted value with commas reads back as a list; join it again so
        // that the value is the text the file holds.
        const QString text = v.canConvert<QStringList>() && v.toStringList().size() > 1
                                 ? v.toStringList().join(QLatin1Char(','))
                                 : v.toString();
        loaded[key.toStdString()] = text.toUtf8().toStdString();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : loaded)
        m_values[entry.first] = std::move(entry.second);
    return true;
}
