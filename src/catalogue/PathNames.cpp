// File paths between the system's bytes and QtCore's text.
#include "PathNames.h"

#include <QFile>

#include <cstring>

namespace oskaval {

QString fileNameOf(const std::string& narrow)
{
    // Through the platform's file-name encoding, so that a folder whose name
    // holds non-ASCII characters is found as the system names it.
    return QFile::decodeName(QByteArray(narrow.c_str(), static_cast<int>(std::strlen(narrow.c_str()))));
}

std::string narrowPathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool isDecodableName(const QByteArray& name) { return QFile::encodeName(QFile::decodeName(name)) == name; }

}  // namespace oskaval
