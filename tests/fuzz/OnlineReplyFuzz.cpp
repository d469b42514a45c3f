// Replies of the hosting service: the envelope, then the lists and records
// read from its content, and the paths those lists name.
#include "FuzzEnvironment.h"

#include "online/OnlineBook.h"
#include "online/OnlineUserInf.h"
#include "online/ReplyEnvelope.h"
#include "online/ServicePath.h"
#include "online/UploadFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = FuzzEnvironment::bytes(data, size);
    const ReplyEnvelope::Result result = ReplyEnvelope::parse(body);
    FUZZ_CHECK((result.outcome == ReplyEnvelope::Outcome::Ok) == !result.root().isNull(), body.left(200));
    if (result.outcome != ReplyEnvelope::Outcome::Ok)
        return 0;
    const QDomElement reply = result.root();
    (void)OnlineUserInf::userInfoWithXmlString(reply.firstChildElement(QStringLiteral("Item")));
    if (const auto books = OnlineBook::bookListWithXml(reply)) {
        for (const OnlineBook &book : *books)
            FUZZ_CHECK(book.value(OnlineBook::BookTitle).has_value(), body.left(200));
    }
    (void)BookGroup::groupListWithXml(reply);
    if (const auto files = UploadFile::fileListWithXml(reply)) {
        const QString folder = QStringLiteral("/nonexistent/save");
        for (const UploadFile &file : *files) {
            // A listed path is either refused or stays inside the folder.
            if (const auto path = ServicePath::confined(folder, file.filePath))
                FUZZ_CHECK(path->startsWith(folder + QLatin1Char('/')) && !path->contains(QLatin1String("/../")),
                           file.filePath.toUtf8().left(200));
        }
    }
    return 0;
}
