/*
 * Test doubles shared by the SMS tests. setParam edits the global parameter set that the senders
 * read. TGatewayServer parses each incoming request into a THttpRequest, appends it to requests
 * and writes back whatever THttpReply its handler returns. TTestPki makes certificate files, and
 * its ServerConfig feeds the TLS constructor. A test sets handler before sending and reads
 * requests after the send returns.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the SMS tests: it answers each request
// with what the test's handler returns, over plain TCP or TLS, and keeps
// every request it received. It lives on the test's thread; the clients'
// local event loops serve it while they wait.
#include "foundation/state/globals.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>
#include <memory>
#include <ostream>

// QString in the messages of failed expectations.
inline std::ostream &operator<<(std::ostream &os, const QString &s) { return os << s.toStdString(); }

namespace smstest {

// Sets a parameter of the loaded set (gateway settings, texts), adding it
// when the set has none of that code and number.
inline void setParam(const QString &code, int no, const QString &value) {
    // Looks for the first entry with the same code and number and overwrites it in place, so two
    // calls with one code and number leave a single entry.
    for (const auto &p : *Parameters)
        if (p->ParamCode == code && p->ParamNo == no) {
            p->ParamValue = value;
            return;
        }
    // With no match a new entry is added; a later call with the same code and number then only
    // replaces its value.
    TParameter *p = Parameters->Add();
    p->ParamCode = code;
    p->ParamNo = no;
    p->ParamValue = value;
}

// One request as TGatewayServer parsed it; every field holds raw bytes, and nothing is decoded on
// the way in.
struct THttpRequest {
    QByteArray method;
    QByteArray target;                    // path and query, as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    // Lower-cases the asked name to match how serve stores keys, so Header("Content-Type") finds
    // "content-type"; an absent header gives an empty array.
    QByteArray Header(const char *name) const { return headers.value(QByteArray(name).toLower()); }
    // Only the path, without the query: a target of "/sms/api?to=1" gives "/sms/api".
    QString Path() const { return QUrl(QString::fromLatin1(target)).path(); }
    QString Query(const QString &key) const {
        // The value as the gateway decodes it.
        const QByteArray query = target.mid(target.indexOf('?') + 1);
        for (const QByteArray &pair : query.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            // Keys compare byte for byte, the first matching pair wins and a pair without '=' is
            // skipped. For "?to=082&text=Hi%20there", Query("text") gives "Hi there"; a '+' stays
            // a '+', not a space.
            if (eq >= 0 && pair.left(eq) == key.toLatin1())
                return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
        }
        // A marker that no empty value can match, so a test expecting "" fails when the key is
        // absent.
        return QStringLiteral("<missing>");
    }
};

// What the handler wants sent back; the defaults give an empty 200 OK.
struct THttpReply {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    bool hang = false;   // never answer
};

// Owns a server listening on a port the system picks. Destroying it closes the port, which the
// tests use to get an address where nobody listens.
class TGatewayServer {
public:
    using Handler = std::function<THttpReply(const THttpRequest &)>;

    // Plain HTTP.
    TGatewayServer() : server_(std::make_unique<QTcpServer>()) { start(); }
    // HTTPS with the given server configuration (certificate, key, protocol).
    explicit TGatewayServer(const QSslConfiguration &tls) {
        // A QSslServer is a QTcpServer, so start and serve handle both kinds; a handshake still
        // unfinished after 5000 ms is dropped.
        auto ssl = std::make_unique<QSslServer>();
        ssl->setSslConfiguration(tls);
        ssl->setHandshakeTimeout(5000);
        server_ = std::move(ssl);
        start();
    }

    // Called once for each complete request, after that request has been appended to requests.
    Handler handler = [](const THttpRequest &) { return THttpReply{}; };
    QList<THttpRequest> requests;

    quint16 Port() const { return server_->serverPort(); }
    QString Url(const QString &scheme = QStringLiteral("http")) const {
        return QStringLiteral("%1://127.0.0.1:%2/").arg(scheme).arg(Port());
    }

private:
    void start() {
        // A QSslServer queues a connection only after its handshake succeeds, so a failed
        // handshake never reaches serve and leaves requests empty.
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
            while (QTcpSocket *s = server_->nextPendingConnection())
                serve(s);
        });
        server_->listen(QHostAddress::LocalHost, 0);
    }
    void serve(QTcpSocket *socket) {
        // Shared by every readyRead call for this socket, so a request split over several reads is
        // put together before it is parsed.
        auto buffer = std::make_shared<QByteArray>();
        // The socket deletes itself once the connection closes; a hung reply leaves it open.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            for (;;) {
                // No blank line yet means the head is incomplete, so it waits for more bytes.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                THttpRequest r;
                // Splitting on '\n' and trimming removes the '\r' of each CRLF.
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                r.method = first.value(0);
                r.target = first.value(1);
                // Header names are trimmed and lower-cased, and a repeated name keeps its last
                // value. A line whose colon is missing or comes first is ignored.
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon > 0)
                        r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
                }
                // A missing or unparsable Content-Length counts as 0, so a request without a body
                // is complete at the blank line.
                const int length = r.headers.value("content-length").toInt();
                // The body has not fully arrived. For a head ending at offset 120 with a length of
                // 45, 169 bytes are needed; the bytes stay in buffer until the next read.
                if (buffer->size() < end + 4 + length)
                    return;
                r.body = buffer->mid(end + 4, length);
                buffer->remove(0, end + 4 + length);
                // Recorded before the handler runs, so a request is counted even when its reply
                // hangs.
                requests << r;
                const THttpReply reply = handler(r);
                // No answer and no close: the client waits until its own timeout ends the request.
                if (reply.hang)
                    return;
                // Every reply claims a JSON body, states its exact length and closes the
                // connection, so each connection carries one request and one answer.
                QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
                out += "Content-Type: application/json; charset=utf-8\r\n";
                out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
                out += "Connection: close\r\n\r\n";
                out += reply.body;
                socket->write(out);
                socket->flush();
                socket->disconnectFromHost();
                return;
            }
        });
    }

    std::unique_ptr<QTcpServer> server_;
};

// A test CA and a server certificate for 127.0.0.1 that it signed, made with
// the openssl tool in a folder of the test. Empty paths when it failed.
struct TTestPki {
    // The paths are set only when every openssl step succeeded; error collects the stderr of the
    // step that failed.
    QString caFile, certFile, keyFile, otherCaFile, error;

    explicit TTestPki(const QString &folder) {
        QDir().mkpath(folder);
        // Runs one openssl command inside folder, so the relative file names below land there. A
        // command that runs past 30 s or exits non-zero counts as failed.
        auto run = [&](const QStringList &args) {
            QProcess p;
            p.setWorkingDirectory(folder);
            p.start(QStringLiteral("openssl"), args);
            if (!p.waitForFinished(30000) || p.exitCode() != 0) {
                error += QString::fromLocal8Bit(p.readAllStandardError());
                return false;
            }
            return true;
        };
        const QString ext = folder + QStringLiteral("/san.ext");
        QFile f(ext);
        f.open(QIODevice::WriteOnly);
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        f.close();
        // P-256 elliptic-curve keys written without a passphrase, so ServerConfig can read them
        // with no password.
        const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        // Four steps joined by &&, so the first failure skips the rest. They make a self-signed
        // test CA, an unrelated second CA, a server key with its signing request, and the server
        // certificate signed by the test CA with the extension file.
        const bool ok =
            run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                            QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                            QStringLiteral("-subj"), QStringLiteral("/CN=Orvanta Test CA")}) &&
            run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                QStringList{QStringLiteral("-keyout"), QStringLiteral("other.key"), QStringLiteral("-out"),
                            QStringLiteral("other.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                            QStringLiteral("-subj"), QStringLiteral("/CN=Other CA")}) &&
            run(QStringList{QStringLiteral("req")} + ec +
                QStringList{QStringLiteral("-keyout"), QStringLiteral("srv.key"), QStringLiteral("-out"),
                            QStringLiteral("srv.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
            run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("srv.csr"),
                 QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                 QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("srv.pem"),
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), ext});
        if (ok) {
            caFile = folder + QStringLiteral("/ca.pem");
            otherCaFile = folder + QStringLiteral("/other.pem");
            certFile = folder + QStringLiteral("/srv.pem");
            keyFile = folder + QStringLiteral("/srv.key");
        }
    }

    // The server side: the certificate, its key and the protocol it takes.
    QSslConfiguration ServerConfig(QSsl::SslProtocol protocol) const {
        // Takes the first certificate in the file and reads the key as EC, the type it was made
        // with.
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate::fromPath(certFile).value(0));
        QFile k(keyFile);
        k.open(QIODevice::ReadOnly);
        c.setPrivateKey(QSslKey(k.readAll(), QSsl::Ec));
        // Limits what the server accepts, so a case can offer only TLS 1.2 or only TLS 1.3.
        c.setProtocol(protocol);
        c.setPeerVerifyMode(QSslSocket::VerifyNone);   // no client certificate
        return c;
    }
};

} // namespace smstest
