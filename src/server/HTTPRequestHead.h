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
    // The target as sent, neither decoded nor cut at the query.
    QByteArray target;
    QByteArray version;
    // Field names as sent, values without surrounding blanks, in order.
    QList<QPair<QByteArray, QByteArray>> fields;

    // Every value of the field (names compared without case).
    QList<QByteArray> values(QByteArrayView name) const;
    // The values of the field joined by ", "; nothing when absent.
    std::optional<QByteArray> field(QByteArrayView name) const;
};
