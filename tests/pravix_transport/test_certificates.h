#pragma once

// A throw-away certificate authority and server certificates, made with the
// openssl command at test time in a temporary folder.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

class TestCertificates
{
public:
    TestCertificates()
    {
        run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", path("ca.key"), "-out", caFile(), "-days", "2", "-subj", "/CN=Orvel Test CA",
             "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    }

    QString caFile() const { return path("ca.pem"); }

    // Issues a server certificate whose subjectAltName is `altName`
    // ("DNS:people.example" or "IP:127.0.0.1"); returns the base name, with
    // certificate at <name>.pem and key at <name>.key.
    QString issue(const QString &name, const QString &altName)
    {
        QFile extensions(path(name + ".ext"));
        if (!extensions.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write extension file");
        extensions.write(QStringLiteral("subjectAltName=%1\nextendedKeyUsage=serverAuth\n").arg(altName).toUtf8());
        extensions.close();
        run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             path(name + ".key"), "-out", path(name + ".csr"), "-subj", "/CN=" + name});
        run({"x509", "-req", "-in", path(name + ".csr"), "-CA", caFile(), "-CAkey", path("ca.key"),
             "-CAcreateserial", "-out", path(name + ".pem"), "-days", "2", "-extfile", path(name + ".ext")});
        return path(name);
    }

private:
    QString path(const QString &file) const { return m_dir.filePath(file); }

    static void run(const QStringList &arguments)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            throw std::runtime_error(("openssl failed: " + openssl.readAllStandardError()).toStdString());
    }

    QTemporaryDir m_dir;
};
