#include "QpdfFile.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

std::unique_ptr<QPDF> QpdfFile::open(const QString &path, const QString &password)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        const QByteArray file = QFile::encodeName(path);
        const QByteArray secret = password.toUtf8();
        // Throws when the password matches neither the user nor the owner password.
        pdf->processFile(file.constData(), secret.constData());
        return pdf;
    } catch (const std::exception &) {
        return nullptr;
    }
}

bool QpdfFile::write(QPDF &pdf, const QString &target)
{
    const QString partial = target + QStringLiteral(".part");
    try {
        const QByteArray file = QFile::encodeName(partial);
        QPDFWriter writer(pdf, file.constData());
        writer.setPreserveEncryption(false);
        writer.write();
    } catch (const std::exception &) {
        QFile::remove(partial);
        return false;
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}
