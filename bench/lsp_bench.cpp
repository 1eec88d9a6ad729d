// The language server's latency: from a change arriving on its input to the
// diagnostics of the changed buffer leaving on its output, for buffers from
// 1 KiB to 100 MiB, a whole-text change and a one-character change. The
// server runs in this process on in-memory pipes (no system pipe's cost),
// as one thread reading and its worker judging, exactly as `oskaval lsp`
// runs them; the time is taken from the moment the change's bytes are
// handed to the server to the moment its publishDiagnostics is written.
#include "Benchmarks.h"

#include "lsp/Server.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace bench {

namespace {

const char kId[] = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";

// A document of `size` bytes (at least its own): its elements with blanks
// between them, the way a document that was indented grows.
std::string documentOfSize(std::size_t size)
{
    const std::string head = std::string("<?xml version=\"1.0\"?>\n<serviceOffering>\n    <ApplicationId>") + kId +
                             "</ApplicationId>\n";
    const std::string tail = "    <VersionNumber>12</VersionNumber>\n</serviceOffering>\n";
    const std::size_t fill = size > head.size() + tail.size() ? size - head.size() - tail.size() : 0;
    std::string text = head;
    // Lines of 72 blanks: long enough to be cheap, short enough to be real.
    for (std::size_t left = fill; left > 0;) {
        const std::size_t line = std::min<std::size_t>(left, 73);
        text.append(line - 1, ' ');
        text += '\n';
        left -= line;
    }
    return text + tail;
}

// A byte stream between two threads: what one writes the other reads.
class Pipe {
public:
    void write(const QByteArray& bytes)
    {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_bytes.append(bytes);
        }
        m_ready.notify_one();
    }
    void close()
    {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_closed = true;
        }
        m_ready.notify_one();
    }
    std::ptrdiff_t read(char* buffer, std::size_t size)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_ready.wait(hold, [this] { return m_taken < static_cast<std::size_t>(m_bytes.size()) || m_closed; });
        const std::size_t count = std::min(size, static_cast<std::size_t>(m_bytes.size()) - m_taken);
        std::memcpy(buffer, m_bytes.constData() + m_taken, count);
        m_taken += count;
        if (m_taken == static_cast<std::size_t>(m_bytes.size())) {
            m_bytes.clear();
            m_taken = 0;
        }
        return static_cast<std::ptrdiff_t>(count);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    QByteArray m_bytes;
    std::size_t m_taken = 0;
    bool m_closed = false;
};

// The server's output: waits for the diagnostics of one version.
class Published {
public:
    bool write(const char* data, std::size_t size)
    {
        const char* const marker = "\"version\":";
        const std::string text(data, size);
        if (text.find("publishDiagnostics") == std::string::npos)
            return true;
        const std::size_t at = text.find(marker);
        const long version = at == std::string::npos ? 0 : std::stol(text.substr(at + std::strlen(marker)));
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_version = version;
            m_empty = text.find("\"diagnostics\":[]") != std::string::npos;
        }
        m_ready.notify_one();
        return true;
    }
    // Waits for the diagnostics of `version`; returns whether they were empty.
    bool waitFor(long version)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_ready.wait(hold, [&] { return m_version >= version; });
        return m_empty;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    long m_version = 0;
    bool m_empty = false;
};

QByteArray framed(const QJsonObject& message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray changeMessage(long version, const QJsonObject& change)
{
    return framed(QJsonObject{
        {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
        {QStringLiteral("method"), QStringLiteral("textDocument/didChange")},
        {QStringLiteral("params"), QJsonObject{{QStringLiteral("textDocument"),
                                                QJsonObject{{QStringLiteral("uri"), QStringLiteral("untitled:b")},
                                                            {QStringLiteral("version"), static_cast<double>(version)}}},
                                               {QStringLiteral("contentChanges"), QJsonArray{change}}}}});
}

QJsonObject position(int line, int character)
{
    return QJsonObject{{QStringLiteral("line"), line}, {QStringLiteral("character"), character}};
}

// Each iteration one change: the whole text again (`whole`), or a brace
// typed before the identifier and taken out again, in turns, so that every
// second text is refused.
void latency(benchmark::State& state, bool whole)
{
    const std::string text = documentOfSize(static_cast<std::size_t>(state.range(0)));
    Pipe input;
    Published output;
    std::thread server([&] {
        oskaval::tool::lsp::LanguageServer([&](char* buffer, std::size_t size) { return input.read(buffer, size); },
                                           [&](const char* data, std::size_t size) { return output.write(data, size); })
            .run();
    });
    input.write(
        framed(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                           {QStringLiteral("id"), 1},
                           {QStringLiteral("method"), QStringLiteral("initialize")},
                           {QStringLiteral("params"), QJsonObject{{QStringLiteral("capabilities"), QJsonObject()}}}}));
    input.write(
        framed(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                           {QStringLiteral("method"), QStringLiteral("textDocument/didOpen")},
                           {QStringLiteral("params"),
                            QJsonObject{{QStringLiteral("textDocument"),
                                         QJsonObject{{QStringLiteral("uri"), QStringLiteral("untitled:b")},
                                                     {QStringLiteral("languageId"), QStringLiteral("xml")},
                                                     {QStringLiteral("version"), 1},
                                                     {QStringLiteral("text"), QString::fromStdString(text)}}}}}}));
    output.waitFor(1);
    const QJsonObject wholeText{{QStringLiteral("text"), QString::fromStdString(text)}};
    const QJsonObject typed{{QStringLiteral("range"), QJsonObject{{QStringLiteral("start"), position(2, 19)},
                                                                  {QStringLiteral("end"), position(2, 19)}}},
                            {QStringLiteral("text"), QStringLiteral("{")}};
    const QJsonObject erased{{QStringLiteral("range"), QJsonObject{{QStringLiteral("start"), position(2, 19)},
                                                                   {QStringLiteral("end"), position(2, 20)}}},
                             {QStringLiteral("text"), QString()}};
    long version = 1;
    for (auto _ : state) {
        ++version;
        const QByteArray message = changeMessage(version, whole ? wholeText : version % 2 ? erased : typed);
        const auto start = std::chrono::steady_clock::now();
        input.write(message);
        const bool empty = output.waitFor(version);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!whole && empty != (version % 2 == 1)) {
            state.SkipWithError("the diagnostics are not those of the text");
            break;
        }
    }
    input.write(framed(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                   {QStringLiteral("method"), QStringLiteral("exit")}}));
    input.close();
    server.join();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.SetComplexityN(state.range(0));
}

}  // namespace

void registerLspBenchmarks()
{
    for (const bool whole : {false, true}) {
        benchmark::RegisterBenchmark(whole ? "lsp_change_whole" : "lsp_change_typed",
                                     [whole](benchmark::State& state) { latency(state, whole); })
            ->Arg(1 << 10)
            ->Arg(1 << 16)
            ->Arg(1 << 20)
            ->Arg(16 << 20)
            ->Arg(50 << 20)
            ->Arg(100 << 20)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Complexity(benchmark::oN);
    }
}

}  // namespace bench
