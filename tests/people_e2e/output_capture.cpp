#include "output_capture.h"

#include <QMutex>

#include <unistd.h>

namespace {

QMutex captureMutex;
QString *activeMessages = nullptr;
QtMessageHandler previousHandler = nullptr;

} // namespace

OutputCapture::OutputCapture()
{
    std::fflush(stdout);
    std::fflush(stderr);
    m_file = std::tmpfile();
    if (m_file) {
        m_savedOut = dup(STDOUT_FILENO);
        m_savedErr = dup(STDERR_FILENO);
        dup2(fileno(m_file), STDOUT_FILENO);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    QMutexLocker lock(&captureMutex);
    activeMessages = &m_messages;
    m_previous = qInstallMessageHandler(&OutputCapture::handle);
    previousHandler = m_previous;
}

OutputCapture::~OutputCapture()
{
    finish();
}

void OutputCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler forward = nullptr;
    {
        QMutexLocker lock(&captureMutex);
        if (activeMessages)
            activeMessages->append(message + QLatin1Char('\n'));
        forward = previousHandler;
    }
    if (forward)
        forward(type, context, message);
}

QString OutputCapture::finish()
{
    if (m_finished)
        return m_text;
    m_finished = true;
    {
        QMutexLocker lock(&captureMutex);
        qInstallMessageHandler(m_previous);
        activeMessages = nullptr;
        previousHandler = nullptr;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    QByteArray written;
    if (m_file) {
        dup2(m_savedOut, STDOUT_FILENO);
        dup2(m_savedErr, STDERR_FILENO);
        close(m_savedOut);
        close(m_savedErr);
        std::rewind(m_file);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            written.append(buffer, static_cast<qsizetype>(n));
        std::fclose(m_file);
        m_file = nullptr;
        std::fwrite(written.constData(), 1, static_cast<size_t>(written.size()), stderr);
    }
    m_text = m_messages + QString::fromUtf8(written);
    return m_text;
}
