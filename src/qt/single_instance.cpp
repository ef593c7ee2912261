/*
 * Keeps a single instance per user with a local socket, using the length-prefixed message and
 * one-byte answer set out in the header. TryListen probes the name, then clears and takes it;
 * Accept reads one message from each connection, answers it and emits pathReceived; SendPath is
 * the blocking sender used by a second instance.
 */
#include "qt/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QtEndian>

namespace takeoff::qtui {

namespace {

constexpr quint32 kMaxMessage = 64 * 1024;  // longer announced lengths are refused
constexpr int kProbeTimeoutMs = 1000;        // how long a live instance has to accept
constexpr int kReceiveTimeoutMs = 5000;      // a sender that stalls is dropped
// The answer byte; SendPath accepts no other byte.
constexpr char kAck = 'K';

}  // namespace

QString SingleInstance::DefaultServerName() {
  const QByteArray hash =
      QCryptographicHash::hash(QStringLiteral("禾木工程量计算器_V210").toUtf8(), QCryptographicHash::Sha1).toHex();
  // The first 16 hex digits of the hash plus the user id, so each user gets a name of their own.
  return QStringLiteral("takeoff-%1-%2").arg(QString::fromLatin1(hash.left(16))).arg(::getuid());
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), name_(std::move(serverName)) {
  // Set before listening: the socket is limited to the user who created it.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

bool SingleInstance::TryListen() {
  if (server_.isListening()) return true;
  // Listening with access options replaces whatever socket has the name, so a live
  // instance is looked for first.
  {
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(kProbeTimeoutMs)) {
      probe.abort();
      return false;
    }
  }
  // Nobody answers: a socket left behind, if any, goes.
  QLocalServer::removeServer(name_);
  // Its result is ignored: TryListen stays true even when listening fails.
  server_.listen(name_);
  return true;
}

void SingleInstance::Accept() {
  // Drains every pending connection, since one signal can stand for several.
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The timer belongs to the socket, so it goes away with it.
    QTimer::singleShot(kReceiveTimeoutMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // Once a message is read, any later bytes are thrown away.
      if (socket->property("done").toBool()) {
        socket->readAll();
        return;
      }
      if (socket->bytesAvailable() < 4) return;
      char head[4];
      // Peeked, not read, so the header stays in place until the whole message has arrived.
      socket->peek(head, 4);
      const quint32 length = qFromBigEndian<quint32>(head);
      if (length > kMaxMessage) {
        socket->abort();
        return;
      }
      // A length of 10 waits for 14 bytes in all.
      if (socket->bytesAvailable() < 4 + static_cast<qint64>(length)) return;
      socket->read(4);
      const QString path = QString::fromUtf8(socket->read(length));
      socket->setProperty("done", true);
      socket->write(&kAck, 1);
      socket->flush();
      emit pathReceived(path);
    });
  }
}

// Each step (connect, write, wait for the answer) gets the full timeoutMs on its own.
bool SingleInstance::SendPath(const QString& path, int timeoutMs, const QString& serverName) {
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(timeoutMs)) return false;
  const QByteArray body = path.toUtf8();
  char head[4];
  qToBigEndian<quint32>(static_cast<quint32>(body.size()), head);
  socket.write(head, 4);
  socket.write(body);
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  char ack = 0;
  const bool ok = socket.read(&ack, 1) == 1 && ack == kAck;
  socket.disconnectFromServer();
  return ok;
}

}  // namespace takeoff::qtui
