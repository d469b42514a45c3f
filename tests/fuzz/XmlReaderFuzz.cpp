// XML from outside: template and settings files, project files, service replies.
#include "FuzzEnvironment.h"

#include "platform/XmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzEnvironment::bytes(data, size);
    const XmlReader::Result fromData = XmlReader::fromData(input);
    if (fromData.ok())
        (void)fromData.document.toByteArray();
    else
        FUZZ_CHECK(!fromData.errorText.isEmpty(), input.left(200));
    (void)XmlReader::fromText(QString::fromUtf8(input));
    return 0;
}
