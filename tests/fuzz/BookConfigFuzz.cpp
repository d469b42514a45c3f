// Book configurations: the packed book document as written books carry it,
// and the template and style-settings files that configure a book.
#include "FuzzEnvironment.h"

#include "book/FlashTemplate.h"
#include "output/BookConfigPacker.h"
#include "platform/BuiltInKeys.h"
#include "platform/XmlReader.h"

#include <QDomElement>
#include <QFile>

namespace {
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), path.toUtf8());
    file.write(data);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnvironment::prepare();
    const QByteArray input = FuzzEnvironment::bytes(data, size);
    const QString key = BuiltInKeys::productOwer();

    // The input as packed bytes, and as the Base64 document around them.
    if (const auto document = BookConfigPacker::unpack(input, key))
        (void)XmlReader::fromData(*document);
    const XmlReader::Result wrapper = XmlReader::fromData(input);
    if (wrapper.ok()) {
        const QString text = wrapper.document.documentElement().firstChildElement(QStringLiteral("config")).text();
        if (const auto document = BookConfigPacker::unpack(QByteArray::fromBase64(text.toLatin1()), key))
            (void)XmlReader::fromData(*document);
    }
    // Any document packs and unpacks unchanged.
    const std::optional<QByteArray> packed = BookConfigPacker::pack(input, key);
    FUZZ_CHECK(packed.has_value(), input.left(200));
    FUZZ_CHECK(BookConfigPacker::unpack(*packed, key) == input, input.left(200));

    // The template file and a style's settings file.
    const QString folder = FuzzEnvironment::emptyFolder(QStringLiteral("config-fuzz"));
    writeFile(folder + QStringLiteral("/flashTemplate.xml"), input);
    writeFile(folder + QStringLiteral("/tmplSetting.txt"), input);
    FlashTemplate flashTemplate;
    QString error;
    if (!flashTemplate.loadTemplateXmlFile(folder + QStringLiteral("/flashTemplate.xml"), &error))
        FUZZ_CHECK(!error.isEmpty(), input.left(200));
    // Style settings matter against a template that has the keys they name.
    FlashTemplate neat;
    FUZZ_CHECK(neat.loadTemplateByName(QStringLiteral("Neat"), &error), error.toUtf8());
    (void)neat.loadStyleSettingsFromFile(folder + QStringLiteral("/tmplSetting.txt"));
    return 0;
}
