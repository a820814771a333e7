#pragma once

// Everything the process writes while it is held: Qt's messages (through a
// message handler) and whatever reaches standard output and error, the
// in-process server's request log and curl's own messages included. The
// captured text is passed on to the real standard error when released, so
// nothing is lost from the test's log.

#include <QString>
#include <QtMessageHandler>

#include <cstdio>

class OutputCapture final
{
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture &) = delete;
    OutputCapture &operator=(const OutputCapture &) = delete;

    // Stops capturing (once) and returns all that was written.
    QString finish();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QtMessageHandler m_previous = nullptr;
    std::FILE *m_file = nullptr;
    int m_savedOut = -1;
    int m_savedErr = -1;
    QString m_messages;
    QString m_text;
    bool m_finished = false;
};
