#pragma once

class QDomNode;
class QXmlStreamWriter;

// Writes a DOM subtree through a stream writer, so DOM parts made by the book
// model can sit inside a document whose own attribute order is fixed.
class XmlNodeWriter
{
public:
    static void writeNode(QXmlStreamWriter &writer, const QDomNode &node);
};
