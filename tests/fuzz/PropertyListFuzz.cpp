// Property lists, XML and binary, as settings files and packages bring them.
#include "FuzzEnvironment.h"

#include "platform/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzEnvironment::bytes(data, size);
    QString error;
    const QVariant value = PropertyList::fromData(input, &error);
    if (!value.isValid()) {
        FUZZ_CHECK(!error.isEmpty(), input.left(200));
        return 0;
    }
    // Whatever was read must write back and read again as the same value.
    QString writeError;
    const QByteArray written = PropertyList::toXmlData(value, &writeError);
    if (written.isEmpty())
        return 0; // a date outside what the writer keeps, say: refused with a reason
    const QVariant again = PropertyList::fromData(written, &error);
    FUZZ_CHECK(again.isValid(), written.left(400));
    FUZZ_CHECK(PropertyList::toXmlData(again) == written, written.left(400));
    return 0;
}
