// A report file of --output, written as standard output is.
#include "OutputFile.h"

#include "Escaping.h"
#include "catalogue/FileNames.h"
#include "Printing.h"

#include <cerrno>

namespace oskaval::tool {
namespace {

std::string shown(const QString& name) { return escapedSystemText(systemFileName(name).toStdString()); }

}  // namespace

OutputFile::OutputFile(const QString& name) : m_file(name)
{
    // Text mode: LF becomes CR LF on Windows, as on standard output.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw OutputError("cannot write the report " + shown(name) + ": " + m_file.errorString().toStdString(), false,
                          EIO);
}

void OutputFile::write(const std::string& text)
{
    if (m_file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
        m_file.flush())
        return;
    throw OutputError("cannot write the report " + shown(m_file.fileName()) + ": " + m_file.errorString().toStdString(),
                      false, EIO);
}

}  // namespace oskaval::tool
