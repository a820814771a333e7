#include "single_instance/single_instance.h"

#include "json_nesting/json_nesting.h"
#include "single_instance/instance_lock.h"
#include "single_instance/local_channel.h"
#include "ui/signal_awaiter.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <QTimer>


#include <nlohmann/json.hpp>

#include <chrono>
#include <utility>

namespace {

using Json = nlohmann::json;

// Arguments travel as one line: a compact JSON array of texts, then '\n';
// the running copy answers "ok\n". Windows limits a command line to 32,767
// characters, so a message past this is not from a copy of ours.
constexpr qsizetype maximumMessageBytes = 256 * 1024;
constexpr int connectionMilliseconds = 5000;

SingleInstance *s_current = nullptr;
bool s_claimed = false;

QByteArray encodeArguments(const QStringList &arguments)
{
    Json list = Json::array();
    for (const QString &argument : arguments)
        list.push_back(argument.toStdString());
    return QByteArray::fromStdString(list.dump(-1, ' ', false, Json::error_handler_t::replace)) + '\n';
}

std::optional<QStringList> decodeArguments(const QByteArray &line)
{
    const std::string text = line.toStdString();
    if (jsonNestedDeeperThan(text))
        return std::nullopt;
    const Json list = Json::parse(text, nullptr, false);
    if (!list.is_array())
        return std::nullopt;
    QStringList arguments;
    for (const Json &argument : list) {
        if (!argument.is_string())
            return std::nullopt;
        arguments.append(QString::fromStdString(argument.get<std::string>()));
    }
    return arguments;
}

// One attempt to give the running copy the arguments: connect, send, wait
// for its answer. `done` tells whether it answered.
class Handover final : public QObject
{
    Q_OBJECT

public:
    Handover(const QString &name, const QByteArray &message, int milliseconds)
        : m_message(message)
    {
        connect(&m_socket, &LocalSocket::connected, this, [this] { m_socket.write(m_message); });
        connect(&m_socket, &LocalSocket::readyRead, this, [this] {
            m_answer += m_socket.readAll();
            if (m_answer.contains('\n'))
                finish(m_answer.startsWith("ok\n"));
        });
        connect(&m_socket, &LocalSocket::errorOccurred, this, [this] { finish(false); });
        connect(&m_socket, &LocalSocket::disconnected, this, [this] { finish(false); });
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { finish(false); });
        m_deadline.start(milliseconds);
        m_socket.connectToServer(name);
    }

signals:
    void done(bool answered);

private:
    void finish(bool answered)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_deadline.stop();
        // Queued: the awaiting coroutine may delete this object.
        QMetaObject::invokeMethod(this, [this, answered] { emit done(answered); }, Qt::QueuedConnection);
    }

    LocalSocket m_socket;
    QTimer m_deadline;
    QByteArray m_message;
    QByteArray m_answer;
    bool m_finished = false;
};

QCoro::Task<bool> handOver(QString name, QByteArray message, int milliseconds)
{
    auto handover = std::make_unique<Handover>(name, message, milliseconds);
    auto answered = co_await awaitSignal(handover.get(), &Handover::done);
    co_return answered && std::get<0>(*answered);
}

// Listens under `name`. A socket left by a copy that crashed is removed
// first: whoever holds the lock owns the name.
LocalServer *listen(const QString &name)
{
    LocalServer *server = newUserOnlyServer();
    if (!server->listen(name)) {
        LocalServer::removeServer(name);
        if (!server->listen(name)) {
            qDebug().noquote() << "Unable to listen for later starts:" << server->errorString();
            delete server;
            return nullptr;
        }
    }
    return server;
}

} // namespace

QString SingleInstance::serverName(const QString &folder)
{
    const QByteArray path = QDir(folder).absolutePath().toUtf8();
    return QStringLiteral("orvel-")
           + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(32));
}

QCoro::Task<SingleInstance::Claim> SingleInstance::claim(QString folder, QStringList arguments)
{
    if (s_claimed)
        co_return Claim::First;
    s_claimed = true;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        // Without a data folder there is no store to protect either.
        qDebug().noquote() << "Unable to make sure only one copy runs: no data folder.";
        co_return Claim::First;
    }

    auto lock = std::make_unique<InstanceLock>(QDir(folder).filePath(QString::fromLatin1(lockFileName)));
    const QString name = serverName(folder);
    const QByteArray message = encodeArguments(arguments);
    const QDeadlineTimer deadline(handoverMilliseconds);
    for (;;) {
        const InstanceLock::Outcome outcome = lock->tryLock();
        if (outcome == InstanceLock::Outcome::Taken) {
            s_current = new SingleInstance(std::move(lock), listen(name));
            // A program that ends normally leaves no lock behind.
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             QCoreApplication::instance(), [] { delete std::exchange(s_current, nullptr); });
            co_return Claim::First;
        }
        if (outcome == InstanceLock::Outcome::Failed) {
            qDebug().noquote() << "Unable to make sure only one copy runs: the lock file cannot be made.";
            co_return Claim::First;
        }
        // The running copy may still be starting and not listening yet.
        const int left = int(deadline.remainingTime());
        if (left <= 0)
            co_return Claim::NoAnswer;
        if (co_await handOver(name, message, left))
            co_return Claim::HandedOver;
        if (deadline.hasExpired())
            co_return Claim::NoAnswer;
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    }
}

SingleInstance *SingleInstance::current()
{
    return s_current;
}

void SingleInstance::releaseForTesting()
{
    delete s_current;
    s_current = nullptr;
    s_claimed = false;
}

SingleInstance::SingleInstance(std::unique_ptr<InstanceLock> lock, LocalServer *server)
    : m_lock(std::move(lock))
    , m_server(server)
{
    if (m_server) {
        m_server->setParent(this);
        connect(m_server, &LocalServer::newConnection, this, &SingleInstance::accept);
    }
}

SingleInstance::~SingleInstance()
{
    // The name goes before the lock: a copy that takes the lock next listens
    // under the same name.
    delete std::exchange(m_server, nullptr);
}

void SingleInstance::accept()
{
    while (LocalSocket *socket = m_server->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &LocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never finishes its message is dropped.
        QTimer::singleShot(connectionMilliseconds, socket, [socket] { socket->abort(); });
        connect(socket, &LocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0) {
                if (buffer->size() > maximumMessageBytes)
                    socket->abort();
                return;
            }
            const std::optional<QStringList> arguments = decodeArguments(buffer->left(end));
            if (!arguments) {
                socket->abort();
                return;
            }
            socket->write("ok\n");
            socket->disconnectFromServer();
            emit activated(*arguments);
        });
    }
}

#include "single_instance.moc"
