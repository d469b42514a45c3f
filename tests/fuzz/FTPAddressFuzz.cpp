// FTP addresses as users type them and the address history keeps them.
#include "FuzzEnvironment.h"

#include "core/FTPInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzEnvironment::bytes(data, size));
    FTPInfo info;
    info.setFromURLString(text);
    FUZZ_CHECK(info.port() >= 0 && info.port() <= 65535, text.toUtf8().left(200));
    const QString composed = info.ftpURLString();
    (void)info.historyEntryString();
    (void)info.displayString();
    // An address composed from a record reads back with its login (a
    // password without a user is not written).
    if (!composed.isEmpty()) {
        FTPInfo again;
        again.setFromURLString(composed);
        FUZZ_CHECK(again.user() == info.user(), composed.toUtf8().left(200));
        if (!info.user().isEmpty())
            FUZZ_CHECK(again.password() == info.password(), composed.toUtf8().left(200));
    }
    // Settings keep addresses without their password; putting it back gives it again.
    QString password;
    const QString stripped = FTPInfo::addressWithoutPassword(text, &password);
    QString none;
    (void)FTPInfo::addressWithoutPassword(FTPInfo::addressWithPassword(stripped, password), &none);
    FUZZ_CHECK(none == password, text.toUtf8().left(200));
    return 0;
}
