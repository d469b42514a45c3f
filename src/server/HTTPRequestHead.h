#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

#include <optional>

// The request line and header fields of one HTTP request, as received.
struct HTTPRequestHead
{
    QByteArray method;
    QByteArray target;
    QByteArray version;
    // Field names as sent, values without surrounding blanks, in order.
    QList<QPair<QByteArray, QByteArray>> fields;
    qint64 bodyLength = 0;

    // Every value of the field (names compared without case).
    QList<QByteArray> values(QByteArrayView name) const;
    // The values of the field joined by ", "; nothing when absent.
    std::optional<QByteArray> field(QByteArrayView name) const;
    // The client asked to close the connection after this exchange.
    bool wantsClose() const;
};
