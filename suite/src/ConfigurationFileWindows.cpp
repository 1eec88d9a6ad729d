// Reading a configuration file on Windows: through QtCore, checked once
// opened.
#include "ConfigurationFileRead.h"

#include <QFile>
#include <QFileInfo>

namespace suite_configuration {
namespace configuration_read {

std::optional<ConfigurationText> readFileText(const QString& fileName, const std::string& shownPath, QByteArray& text,
                                              bounded_read::Outcome& outcome)
{
    // Nothing a path names blocks an open on Windows; what was opened is
    // checked before it is read.
    if (QFileInfo(fileName).isDir())
        return failed(shownPath, "it is a folder");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return failed(shownPath, file.errorString().toStdString());
    if (file.isSequential())
        return failed(shownPath, "it is not a regular file");
    const qint64 size = file.size();
    if (size > kLargestConfigurationFile)
        return failed(shownPath, tooLarge());
    outcome = bounded_read::readToEnd([&file](char* into, std::int64_t room) { return file.read(into, room); },
                                      boundOf(size), text);
    if (outcome == bounded_read::Outcome::FAILED)
        return failedBySystem(shownPath, "reading it failed: " + file.errorString().toStdString());
    return std::nullopt;
}

}  // namespace configuration_read
}  // namespace suite_configuration
