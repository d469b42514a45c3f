#pragma once

#include "platform/XmlReader.h"

#include <QDomElement>
#include <gtest/gtest.h>

// The root of a document the code under test wrote; fails the test unless it
// parses strictly (a tolerant retry would hide a broken writer).
inline QDomElement strictRootOf(const QString &xml)
{
    const XmlReader::Result read = XmlReader::fromText(xml);
    EXPECT_EQ(read.path, XmlReader::Path::Strict) << qPrintable(read.errorText) << "\n" << qPrintable(xml);
    return read.document.documentElement();
}
