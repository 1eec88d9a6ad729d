/*
 * The default logger's sink appends to m_lines under m_mutex, and the destructor removes it before
 * the members it reaches through this are gone.
 */
#include "LogCapture.h"

#include <Logger.h>

LogCapture::LogCapture()
{
    Logger::getDefaultInstance()->setSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    });
}

LogCapture::~LogCapture() { Logger::getDefaultInstance()->setSink(nullptr); }

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}
